/*
 * Forks and executes the engine with its standard output on a pipe and its standard error in a
 * temporary file, so that a test can follow the one while the other collects unread. nextLine()
 * moves bytes from the pipe into two buffers, one consumed line by line, the other kept whole for
 * output(). finish() drains the pipe through nextLine(), then waits and keeps the status, by which
 * the destructor knows whether a child is left to kill.
 */
#include "survey_child.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "stand_ins.h"

namespace fs = std::filesystem;

namespace dravo::survey::test {

namespace {

constexpr int CAPABILITY_DAC_OVERRIDE = 1, CAPABILITY_DAC_READ_SEARCH = 2;  // linux/capability.h
constexpr int CHILD_SET_UP_FAILED = 125;

}  // namespace

SurveyChild::SurveyChild(const std::vector<std::string>& args, const ChildSetting& setting) {
  std::vector<std::string> argv = {DRAVO_ENGINE_PATH, "survey"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  std::string pattern = (fs::temp_directory_path() / "dravo-survey-stderr-XXXXXX").string();
  const int errors = mkstemp(pattern.data());
  errors_ = pattern;
  int pipe[2];
  if (errors < 0 || ::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  // Made before the fork, since building a string may allocate, which the child must not do.
  const std::string workdir = setting.workdir.string();
  pid_ = fork();
  if (pid_ == 0) {  // the child: only calls that are safe after fork
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(pipe[1], 1) < 0 || dup2(errors, 2) < 0) _exit(CHILD_SET_UP_FAILED);
    // With a standard descriptor closed in the parent, open() may return 0 to 2, now a standard
    // stream that must stay open.
    if (in > 2) ::close(in);
    // Nothing else open: a descriptor the test runner left to this process would count against
    // the limit below.
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(CHILD_SET_UP_FAILED);
    // Dropped before execv, because a root process regains on exec what its bounding set still
    // holds.
    if (setting.noReadOverride && geteuid() == 0 &&
        (prctl(PR_CAPBSET_DROP, CAPABILITY_DAC_OVERRIDE, 0, 0, 0) != 0 ||
         prctl(PR_CAPBSET_DROP, CAPABILITY_DAC_READ_SEARCH, 0, 0, 0) != 0))
      _exit(CHILD_SET_UP_FAILED);
    if (setting.openFiles) {
      const rlimit limit{static_cast<rlim_t>(*setting.openFiles),
                         static_cast<rlim_t>(*setting.openFiles)};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(CHILD_SET_UP_FAILED);
    }
    execv(pointers[0], pointers.data());
    _exit(CHILD_SET_UP_FAILED);
  }
  ::close(pipe[1]);
  ::close(errors);
  // Only with the parent's own write end closed does read() report the end once the child is gone.
  out_ = pipe[0];
  if (pid_ < 0) throw std::runtime_error("cannot start the engine");
}

SurveyChild::~SurveyChild() {
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    finish();
  }
  if (out_ >= 0) ::close(out_);
  fs::remove(errors_);
}

std::optional<std::string> SurveyChild::nextLine() {
  for (;;) {
    if (const auto end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    char buffer[65536];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A last piece without a newline is not returned as a line, but output_ has it.
    if (n <= 0) return std::nullopt;
    output_.append(buffer, static_cast<std::size_t>(n));
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

void SurveyChild::signal(int number) { kill(pid_, number); }

int SurveyChild::finish() {
  if (status_) return *status_;
  // Emptied before the wait: a child blocked on a full pipe would never exit.
  while (nextLine()) {
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by SIGKILL (9) gives 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return *status_;
}

std::string SurveyChild::messages() const { return readText(errors_); }

int surveyIn(const fs::path& workdir, const std::vector<std::string>& args, std::string* lines,
             std::string* messages, const ChildSetting& setting) {
  ChildSetting in = setting;
  in.workdir = workdir;
  SurveyChild child(args, in);
  const int status = child.finish();
  if (lines) *lines = child.output();
  if (messages) *messages = child.messages();
  return status;
}

}  // namespace dravo::survey::test
