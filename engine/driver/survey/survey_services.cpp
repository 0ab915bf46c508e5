// The survey's services in the engine program.
#include "driver/survey/survey_services.h"

#include "driver/survey/engine_process.h"

namespace dravo::survey {

// Supplies a survey's import and exploration callbacks; of the two, only exploration depends on
// enginePath.
SurveyServices engineServices(const std::string& enginePath) {
  SurveyServices services;
  services.importFile = [](const std::string& path) -> std::vector<BlockImport> {
    // The path is not opened: whatever it names, the result is one block with two empty optionals
    // and a message quoting it.
    return {BlockImport{std::nullopt, std::nullopt, "cannot import " + path + ": no CIF reader"}};
  };
  services.exploreRecord = engineProcessExplorer(enginePath);
  return services;
}

}  // namespace dravo::survey
