// Runs the built engine in a fresh temporary directory and collects what it left there.
#pragma once

#include <string>
#include <vector>

namespace dravo::test {

struct EngineRun {
  int exitStatus = -1;
  std::string console;    // standard output
  std::string errors;     // standard error
  std::string report;     // OUTPUT.OUT ("" when missing)
  std::string lambda;     // LAMBDA.OUT ("" when missing)
  bool reportExists = false;
  std::vector<std::string> files;  // names in the directory after the run, sorted
};

// Writes `input` as INPUT.IN (unless `withInput` is false), runs the engine, removes the
// directory afterwards.
EngineRun runEngine(const std::string& input, bool withInput = true);

std::string readFile(const std::string& path);
std::vector<std::string> splitLines(const std::string& text);  // on '\n', last empty piece dropped

}  // namespace dravo::test
