/*
 * Runs the engine once per call as a shell command inside a new temporary directory, then reads
 * everything it left into an EngineRun and deletes the traces. Inputs must be on disk before the
 * command starts, and all results must be read before the clean-up. The small text helpers serve
 * the assertions made on those results.
 */
#include "engine_runner.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace dravo::test {

// A file that cannot be opened gives an empty string, so callers may read outputs the engine never
// wrote.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Keeps a last line without a newline: "a\nb" gives a and b, while "a\n" gives only a.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string errorNumberLine(int n) {
  // The number fills two columns: 7 is printed with an extra blank before it, 12 without.
  return "  ****      COMPUTATION STOPPED DUE TO ERROR N. " + std::string(n < 10 ? " " : "") +
         std::to_string(n) + std::string(17, ' ') + " ****";
}

std::vector<std::string> exampleDirectories(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (fs::exists(entry.path() / "INPUT.IN")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

EngineRun runEngine(const std::string& input, bool withInput) {
  return runEngineWith({}, "", input, withInput);
}

EngineRun runEngineWith(const std::vector<std::string>& arguments, const std::string& standardInput,
                        const std::string& input, bool withInput,
                        const std::map<std::string, std::string>& files,
                        const std::string& environment, const std::string& prepare) {
  std::string pattern = (fs::temp_directory_path() / "dravo-e2e-XXXXXX").string();
  const std::string dir = mkdtemp(pattern.data());
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // engine starts.
  if (withInput) std::ofstream(dir + "/INPUT.IN", std::ios::binary) << input;
  for (const auto& [name, content] : files) std::ofstream(dir + "/" + name, std::ios::binary) << content;
  // Lies beside the directory, not in it, so it does not show up in run.files.
  const std::string in = dir + ".stdin";
  std::ofstream(in, std::ios::binary) << standardInput;
  std::string args;
  for (const std::string& a : arguments) args += " '" + a + "'";  // no quote inside

  // Standard output and error go to files outside the run directory.
  const std::string out = dir + ".stdout", err = dir + ".stderr";
  // With &&, a failing prepare command keeps the engine from starting, and its status becomes the
  // exit status.
  const std::string before = prepare.empty() ? "" : prepare + " && ";
  const std::string env = environment.empty() ? "" : "env " + environment + " ";
  const std::string command = "cd '" + dir + "' && " + before + env + "'" DRAVO_ENGINE_PATH "'" + args +
                              " >'" + out + "' 2>'" + err + "' <'" + in + "'";
  const int status = std::system(command.c_str());

  EngineRun run;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.console = readFile(out);
  run.errors = readFile(err);
  // Tells an empty report from a missing one, since both read as "".
  run.reportExists = fs::exists(dir + "/OUTPUT.OUT");
  run.report = readFile(dir + "/OUTPUT.OUT");
  // Only a file: a link to a device (a test's /dev/full) would read without end.
  if (fs::is_regular_file(dir + "/LAMBDA.OUT")) run.lambda = readFile(dir + "/LAMBDA.OUT");
  run.results = readFile(dir + "/OUTPUT.json");
  for (const auto& entry : fs::directory_iterator(dir)) {
    run.files.push_back(entry.path().filename());
    // Subdirectories and devices appear in run.files by name only.
    if (entry.is_regular_file()) run.contents[entry.path().filename()] = readFile(entry.path());
  }
  std::sort(run.files.begin(), run.files.end());
  fs::remove_all(dir);
  fs::remove(out);
  fs::remove(err);
  fs::remove(in);
  return run;
}

}  // namespace dravo::test
