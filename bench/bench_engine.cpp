// Benchmark of the whole engine on records that stress the quasi-normal search: each record is
// run in-process, in a scratch directory of its own, exactly as the program runs it (INPUT.IN
// in, OUTPUT.OUT, LAMBDA.OUT and the console out). Besides the time of a run it reports the
// elements explored per second and the time per region step, counted from the console's region
// banners of a first, untimed run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace fs = std::filesystem;

namespace {

struct Record {
  std::string name;
  fs::path input;  // its INPUT.IN
};

// What one run explored, from its console: one banner per region step, naming the element.
struct Workload {
  long elements = 0;
  long regions = 0;
};

Workload countWorkload(const std::string& console) {
  Workload w;
  std::istringstream lines(console);
  std::string line, element, previous;
  while (std::getline(lines, line)) {
    if (line.find("NOW EXPLORING THE REGION") != std::string::npos) {
      ++w.regions;
      std::getline(lines, element);  // "        FOR   0   3   1 PLEASE WAIT"
      if (element != previous) ++w.elements;  // consecutive regions of one element share it
      previous = element;
    }
  }
  return w;
}

// Runs the engine once in `dir` (which holds INPUT.IN); the console text is returned.
std::string runIn(const fs::path& dir, int& status) {
  const fs::path home = fs::current_path();
  fs::current_path(dir);
  std::ostringstream console, errors;
  status = dravo::runEngine(console, errors);
  fs::current_path(home);
  return console.str();
}

void runRecord(benchmark::State& state, const Record& rec) {
  const fs::path dir = fs::temp_directory_path() / ("dravo-bench-" + rec.name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(rec.input, dir / "INPUT.IN");

  int status = 0;
  const Workload w = countWorkload(runIn(dir, status));  // untimed: counts the work of a run
  if (status != 0) {
    state.SkipWithError("the engine ended with a non-zero status");
    return;
  }
  for (auto _ : state) {
    std::string console = runIn(dir, status);
    benchmark::DoNotOptimize(console);
  }
  using C = benchmark::Counter;
  // Printed as "elements=.../s" (elements explored per second) and "region_step=...s" (time per
  // region step); "explored" and "steps" are the counts of one run.
  state.counters["explored"] = C(static_cast<double>(w.elements));
  state.counters["steps"] = C(static_cast<double>(w.regions));
  state.counters["elements"] = C(static_cast<double>(w.elements), C::kIsIterationInvariantRate);
  state.counters["region_step"] =
      C(static_cast<double>(w.regions), C::kIsIterationInvariantRate | C::kInvert);
  fs::remove_all(dir);
}

std::vector<Record> records() {
  std::vector<Record> list;
  std::set<fs::path> dirs;  // in name order
  for (const auto& entry : fs::directory_iterator(DRAVO_BENCH_RECORDS))
    if (fs::exists(entry.path() / "INPUT.IN")) dirs.insert(entry.path());
  for (const fs::path& d : dirs) list.push_back({d.filename().string(), d / "INPUT.IN"});
  list.push_back({"chrysoberyl", fs::path(DRAVO_EXAMPLES) / "chrysoberyl" / "INPUT.IN"});
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  for (const Record& rec : records())
    benchmark::RegisterBenchmark(("engine/" + rec.name).c_str(), runRecord, rec)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
