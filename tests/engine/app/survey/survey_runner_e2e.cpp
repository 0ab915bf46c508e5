/*
 * Runs the engine through shell commands, each in a directory that is fresh unless the caller of
 * runSurvey() names one. Every path and argument passes through quoted(), so the shell hands it on
 * unchanged. Output is captured in files or through a pipe, and what a run left on disk is read
 * before its directories are removed.
 */
#include "survey_runner_e2e.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "stand_ins.h"

namespace fs = std::filesystem;

namespace dravo::survey::test {

namespace {

std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> list;
  for (const auto& entry : fs::directory_iterator(dir)) list.push_back(entry.path().filename());
  // Directory iteration has no set order; sorting lets a test compare the list directly.
  std::sort(list.begin(), list.end());
  return list;
}

std::string quoted(const std::string& arg) {
  std::string q = "'";
  // A quote cannot stand inside single quotes, so the string is closed, an escaped quote added and
  // the string reopened: it's becomes 'it'\''s'.
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

SurveyRun runSurvey(const std::vector<std::string>& args, const fs::path& workdir) {
  const fs::path work = workdir.empty() ? freshDirectory("dravo-survey-work") : workdir;
  const fs::path tmp = freshDirectory("dravo-survey-tmp");
  // Beside the temporary directory, not in it, so that they do not appear among what the survey
  // left there.
  const fs::path out = tmp.string() + ".stdout", err = tmp.string() + ".stderr";
  std::string command = "cd " + quoted(work.string()) + " && TMPDIR=" + quoted(tmp.string()) +
                        " " + quoted(DRAVO_ENGINE_PATH) + " survey";
  for (const std::string& a : args) command += " " + quoted(a);
  command += " >" + quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
  const int status = std::system(command.c_str());

  SurveyRun run;
  // The status is that of the shell, which passes on the engine's; -1 means that the shell itself
  // did not exit normally.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.lines = readText(out);
  run.messages = readText(err);
  run.leftInWorkingDirectory = names(work);
  run.leftInTemporaryDirectory = names(tmp);
  fs::remove_all(tmp);
  fs::remove(out);
  fs::remove(err);
  if (workdir.empty()) fs::remove_all(work);
  return run;
}

std::string runEngineCommand(const std::vector<std::string>& args, int& status) {
  const fs::path work = freshDirectory("dravo-survey-single");
  std::string command = "cd " + quoted(work.string()) + " && " + quoted(DRAVO_ENGINE_PATH);
  for (const std::string& a : args) command += " " + quoted(a);
  command += " 2>/dev/null </dev/null";
  std::string text;
  // When popen fails, the text stays empty and the caller's status keeps its value.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int st = pclose(pipe);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  fs::remove_all(work);
  return text;
}

std::string resultsOfSingleRun(const std::string& input, int& status) {
  const fs::path work = freshDirectory("dravo-survey-single");
  writeText(work / "INPUT.IN", input);
  const std::string command =
      "cd " + quoted(work.string()) + " && " + quoted(DRAVO_ENGINE_PATH) + " >/dev/null 2>&1";
  const int st = std::system(command.c_str());
  status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  const std::string results = readText(work / "OUTPUT.json");
  fs::remove_all(work);
  return results;
}

}  // namespace dravo::survey::test
