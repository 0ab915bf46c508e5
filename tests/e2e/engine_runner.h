// Runs the built engine in a fresh temporary directory and collects what it left there; the
// text helpers the end-to-end tests share.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace dravo::test {

struct EngineRun {
  int exitStatus = -1;
  std::string console;    // standard output
  std::string errors;     // standard error
  std::string report;     // OUTPUT.OUT ("" when missing)
  std::string lambda;     // LAMBDA.OUT ("" when missing or not a regular file)
  std::string results;    // OUTPUT.json ("" when missing)
  bool reportExists = false;
  std::vector<std::string> files;  // names in the directory after the run, sorted
  std::map<std::string, std::string> contents;  // every file in the directory, by name
};

// Writes `input` as INPUT.IN (unless `withInput` is false), runs the engine, removes the
// directory afterwards; waits for the engine to end (a hang is caught by the test's own time-out
// in CTest). An engine killed by a signal gives an exit status of -1.
EngineRun runEngine(const std::string& input, bool withInput = true);
// The same with command-line arguments (without single quotes in them) and a text on standard
// input (runEngine gives an empty one); `files` are written into the directory (name, content)
// before the run; `environment` holds assignments for the engine ("NAME=value ..."), `prepare`
// a shell command run in the directory before it.
EngineRun runEngineWith(const std::vector<std::string>& arguments, const std::string& standardInput,
                        const std::string& input = "", bool withInput = false,
                        const std::map<std::string, std::string>& files = {},
                        const std::string& environment = "", const std::string& prepare = "");

std::string readFile(const std::string& path);
// The names of the example directories under `dir` (those holding an INPUT.IN), sorted.
std::vector<std::string> exampleDirectories(const std::string& dir);
std::vector<std::string> splitLines(const std::string& text);  // on '\n', last empty piece dropped
bool contains(const std::string& text, const std::string& part);

// Line 2 of the framed report of error n, written out by hand from its layout.
std::string errorNumberLine(int n);

}  // namespace dravo::test
