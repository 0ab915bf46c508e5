// Every example under examples/ run by the built engine as a child process, in a scratch
// directory, as a user runs it: the wall-clock time of a run and its processor time (the child's
// user and system time, every thread). The reporter sets them beside the bounds an example is
// expected to keep (well under a second).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the engine in dir; returns the processor seconds of the child, negative on a failure.
double runEngineIn(const fs::path& dir) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (chdir(dir.c_str()) != 0 || null < 0) _exit(127);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(DRAVO_ENGINE_PATH, DRAVO_ENGINE_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

void runExample(benchmark::State& state, const fs::path& input) {
  const fs::path dir = fs::temp_directory_path() /
                       ("dravo-bench-example-" + input.parent_path().filename().string());
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(input, dir / "INPUT.IN");
  double cpu = 0;
  for (auto _ : state) {
    const double seconds = runEngineIn(dir);
    if (seconds < 0) {
      state.SkipWithError("the engine did not end normally");
      break;
    }
    cpu += seconds;
  }
  // Printed as "cpu=...": processor seconds of one run.
  state.counters["cpu"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  fs::remove_all(dir);
}

const bool registered = [] {
  std::set<fs::path> inputs;  // in name order
  for (const auto& entry : fs::directory_iterator(DRAVO_EXAMPLES))
    if (fs::exists(entry.path() / "INPUT.IN")) inputs.insert(entry.path() / "INPUT.IN");
  for (const fs::path& input : inputs)
    benchmark::RegisterBenchmark(("example/" + input.parent_path().filename().string()).c_str(),
                                 runExample, input)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
  return true;
}();

}  // namespace
