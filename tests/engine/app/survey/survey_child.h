// The built engine's survey as a child process that a test can watch and signal: its standard
// output read line by line through a pipe (a test waits for a line, not for a while), its
// standard error kept, and the conditions a case needs set in the child before it starts.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dravo::survey::test {

struct ChildSetting {
  std::filesystem::path workdir;       // its working directory
  std::optional<int> openFiles;        // RLIMIT_NOFILE of the child
  // Without the capabilities that let root read any file or directory (CAP_DAC_OVERRIDE,
  // CAP_DAC_READ_SEARCH), so that a directory of mode 000 is unreadable to it, as to any user.
  bool noReadOverride = false;
};

class SurveyChild {
 public:
  // Starts `dravolimetry survey args...`.
  SurveyChild(const std::vector<std::string>& args, const ChildSetting& setting);
  ~SurveyChild();
  SurveyChild(const SurveyChild&) = delete;
  SurveyChild& operator=(const SurveyChild&) = delete;

  // The next line of its standard output (without its end); none at its end. Blocks.
  std::optional<std::string> nextLine();
  void signal(int number);
  // Reads its output to its end and waits for it: its exit status, or 128 + the signal that
  // ended it.
  int finish();

  const std::string& output() const { return output_; }  // all it wrote on standard output
  std::string messages() const;                           // what it wrote on standard error

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::filesystem::path errors_;
  std::string output_, pending_;
  std::optional<int> status_;
};

// The exit status `dravolimetry survey args...` ends with in `workdir`; its lines in `lines`
// and its messages in `messages` when given.
int surveyIn(const std::filesystem::path& workdir, const std::vector<std::string>& args,
             std::string* lines = nullptr, std::string* messages = nullptr,
             const ChildSetting& setting = {});

}  // namespace dravo::survey::test
