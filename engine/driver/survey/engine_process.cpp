// The engine as a child process: posix_spawn with the child's working directory set to a
// fresh directory made by mkdtemp, removed again whatever happens.
#include "driver/survey/engine_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "driver/cif/cif_import.h"  // for inputText
#include "driver/parallel/thread_count.h"  // for THREADS_VARIABLE

extern char** environ;

namespace fs = std::filesystem;

namespace dravo::survey {

namespace {

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A directory of its own, removed with everything in it when the run of the record ends.
class PrivateDirectory {
 public:
  PrivateDirectory() {
    std::string pattern = (fs::temp_directory_path() / "dravo-survey-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error(std::string("cannot make a temporary directory: ") +
                               std::strerror(errno));
    path_ = pattern;
  }
  ~PrivateDirectory() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The environment of the child: ours, with one thread for the engine (the survey's own pool
// already keeps every processor busy with other files).
std::vector<std::string> childEnvironment() {
  const std::string prefix = std::string(parallel::THREADS_VARIABLE) + "=";
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
  env.push_back(prefix + "1");
  return env;
}

// Runs `program` in `dir` with standard input and output on /dev/null (the results are in
// OUTPUT.json) and standard error into a file of `dir`; returns its exit status (128 + signal
// when killed).
int runIn(const std::string& program, const fs::path& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string errors = (dir / "errors.txt").string();
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());

  std::vector<std::string> env = childEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    throw std::runtime_error("cannot start the engine " + program + ": " + std::strerror(spawned));
  int st = 0;
  while (waitpid(pid, &st, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("lost the engine process");
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

}  // namespace

std::string inputText(const std::string& title, const InputRecord& record) {
  cif::CifImport crystal;
  crystal.title = title;
  crystal.record = record;
  return cif::inputText(crystal);
}

ExploreRecord engineProcessExplorer(std::string enginePath) {
  return [enginePath](const std::string& title, const InputRecord& record) -> Json {
    const PrivateDirectory dir;
    {
      std::ofstream input(dir.path() / "INPUT.IN", std::ios::binary);
      input << inputText(title, record);
      if (!input.flush()) throw std::runtime_error("cannot write the record for the engine");
    }
    const int exitStatus = runIn(enginePath, dir.path());
    const fs::path results = dir.path() / "OUTPUT.json";
    if (fs::exists(results)) {
      const Json run = Json::parse(readAll(results), nullptr, false);
      if (run.is_object() && run.contains("records") && run["records"].is_array() &&
          run["records"].size() == 1)
        return run["records"][0];
    }
    std::string message = readAll(dir.path() / "errors.txt");
    while (!message.empty() && message.back() == '\n') message.pop_back();
    throw std::runtime_error("the engine ended with status " + std::to_string(exitStatus) +
                             " without results" + (message.empty() ? "" : ": " + message));
  };
}

std::string runningProgram() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

}  // namespace dravo::survey
