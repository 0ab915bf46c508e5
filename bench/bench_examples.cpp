// Every example under examples/ run by the built engine as a child process, in a scratch
// directory, as a user runs it: the wall-clock time of a run and its processor time (the child's
// user and system time, every thread). The reporter sets them beside the bounds an example is
// expected to keep (well under a second). The same for the records of the ranges whose scaling
// on all cores is watched (bench/records/triclinic-range-*), with one thread and with every
// processor, and the peak memory of a run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "analysis/parallel/thread_count.h"

namespace fs = std::filesystem;

namespace {

struct ChildRun {
  double cpu = -1;     // processor seconds of the child, negative on a failure
  double peakMB = 0;   // its peak resident memory
};

// Runs the engine in dir with `threads` (0: as it chooses).
ChildRun runEngineIn(const fs::path& dir, int threads = 0) {
  const std::string j = std::to_string(threads);
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (chdir(dir.c_str()) != 0 || null < 0) _exit(127);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (threads > 0)
      execl(DRAVO_ENGINE_PATH, DRAVO_ENGINE_PATH, "-j", j.c_str(), static_cast<char*>(nullptr));
    else
      execl(DRAVO_ENGINE_PATH, DRAVO_ENGINE_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ChildRun run;
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return run;
  run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return run;
}

void runExample(benchmark::State& state, const fs::path& input) {
  const fs::path dir = fs::temp_directory_path() /
                       ("dravo-bench-example-" + input.parent_path().filename().string());
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(input, dir / "INPUT.IN");
  double cpu = 0;
  for (auto _ : state) {
    const double seconds = runEngineIn(dir).cpu;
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

// A range record run as a process with state.range(0) threads: "cpu=" as above, "peak_MB=" the
// largest peak resident memory of its runs.
void runRange(benchmark::State& state, const fs::path& input) {
  const int threads = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() /
                       ("dravo-bench-range-" + input.parent_path().filename().string() + "-" +
                        std::to_string(threads));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(input, dir / "INPUT.IN");
  double cpu = 0, peak = 0;
  for (auto _ : state) {
    const ChildRun run = runEngineIn(dir, threads);
    if (run.cpu < 0) {
      state.SkipWithError("the engine did not end normally");
      break;
    }
    cpu += run.cpu;
    peak = std::max(peak, run.peakMB);
  }
  state.counters["cpu"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["peak_MB"] = benchmark::Counter(peak);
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
  const int all = dravo::parallel::allowedProcessors();  // as the engine table of the reporter
  for (const char* name : {"triclinic-range-8", "triclinic-range-24"}) {
    const fs::path input = fs::path(DRAVO_BENCH_RECORDS) / name / "INPUT.IN";
    benchmark::internal::Benchmark* b =
        benchmark::RegisterBenchmark((std::string("process/") + name).c_str(), runRange, input);
    b->Arg(1);
    if (all > 1) b->Arg(all);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  }
  return true;
}();

}  // namespace
