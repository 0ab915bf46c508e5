// The survey's services in the engine program: the CIF import of every block of a file, and
// the engine's analysis of each record in this process; and the survey as one call.
#include "app/survey/survey_services.h"

#include <ostream>

#include "cif/cif_import.h"
#include "analysis/parallel/thread_count.h"
#include "app/survey/engine_record.h"
#include "app/survey/survey_files.h"
#include "app/survey/survey_reading.h"

namespace dravo::survey {

namespace {

std::vector<BlockImport> importCifBlocks(const std::string& path, const SurveyOptions& options) {
  // The import checks the record with its default choices; the survey's ranges and limits,
  // checked on its command line, replace them afterwards.
  const auto text = readStructureFile(path);
  if (const auto* failure = std::get_if<ReadFailure>(&text))
    return {BlockImport{std::nullopt, std::nullopt, failure->message, failure->transient}};
  const auto file = cif::importCifBlocks(std::get<std::string>(text), path, cif::RecordChoices{},
                                         cif::symmetrySourceNamed(options.symmetryFrom));
  if (const auto* failure = std::get_if<cif::CifFailure>(&file))
    return {BlockImport{std::nullopt, std::nullopt, failure->message}};
  std::vector<BlockImport> blocks;
  for (const cif::CifBlock& b : std::get<std::vector<cif::CifBlock>>(file)) {
    if (const auto* failure = std::get_if<cif::CifFailure>(&b.result)) {
      blocks.push_back({b.name, std::nullopt, failure->message});
      continue;
    }
    const auto& imported = std::get<cif::CifImport>(b.result);
    ImportedBlock crystal;
    crystal.title = imported.title;
    crystal.record = imported.record;
    crystal.facts["space_group"] = imported.spaceGroup;
    crystal.facts["notes"] = imported.notes;
    blocks.push_back({b.name, std::move(crystal), ""});
  }
  return blocks;
}

}  // namespace

SurveyServices engineServices(const StopRequest* stop) {
  return {importCifBlocks, nullptr,
          [stop](const std::string& title, const InputRecord& record, int capacity,
                 bool withText) { return engineRecord(title, record, capacity, withText, stop); }};
}

SurveyTally surveyLines(const SurveyOptions& options, const WriteLine& line,
                        std::ostream* progress, const StopRequest* stop) {
  const std::vector<SurveyPath> files =
      shardOf(collectSurveyFiles(options.paths), options.shardIndex, options.shardCount);
  const int threads = options.jobs > 0 ? options.jobs : parallel::allowedProcessors();
  std::ostream unwanted(nullptr);  // writes to it do nothing
  return exploreFiles(files, options, engineServices(stop), {}, threads, line,
                      progress ? *progress : unwanted, stop);
}

}  // namespace dravo::survey
