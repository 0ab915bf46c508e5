// Runs `dravolimetry survey` (the built program) in a fresh working directory with a private
// temporary directory, and collects what it wrote and what it left behind.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dravo::survey::test {

struct SurveyRun {
  int exitStatus = -1;
  std::string lines;     // standard output
  std::string messages;  // standard error
  std::vector<std::string> leftInWorkingDirectory;  // names, sorted
  std::vector<std::string> leftInTemporaryDirectory;
};

// `args` follow `survey`; `workdir` is used (and kept) when given, else a fresh one is made and
// removed. Paths in `args` must be absolute or relative to `workdir`.
SurveyRun runSurvey(const std::vector<std::string>& args, const std::filesystem::path& workdir = {});

// Runs the engine program with `args` in a fresh directory; returns its standard output and
// sets `status`.
std::string runEngineCommand(const std::vector<std::string>& args, int& status);

// Runs the engine on the INPUT.IN text `input` in a fresh directory; returns the OUTPUT.json it
// wrote ("" when none) and sets `status`.
std::string resultsOfSingleRun(const std::string& input, int& status);

}  // namespace dravo::survey::test
