// Program entry of the console engine: works in the current directory without arguments;
// `dravolimetry survey ...` surveys many structure files.
#include <iostream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/survey/engine_process.h"
#include "driver/survey/survey_command.h"
#include "driver/survey/survey_services.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "survey") {
    try {
      return dravo::survey::runSurveyCommand(
          std::vector<std::string>(argv + 2, argv + argc),
          dravo::survey::engineServices(dravo::survey::runningProgram()), std::cout, std::cerr);
    } catch (const std::exception& e) {  // no thread, no memory: the survey itself failed
      std::cerr << "survey: " << e.what() << '\n';
      return 1;
    }
  }
  return dravo::runEngine(std::cout, std::cerr);
}
