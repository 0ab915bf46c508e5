// Benchmark of the whole engine on records that stress the quasi-normal search: each record is
// run in-process with its files in a scratch directory of its own, exactly as the program runs
// it (INPUT.IN in, OUTPUT.OUT, OUTPUT.json, LAMBDA.OUT and the console out), and analysed in
// memory (analyse(), no file, nothing rendered). Besides the time of a run it reports the
// elements explored per second and the time per region step, counted from the console's region
// banners of a first, untimed run. Each record runs with one thread and with every processor
// this process may use, and a table at the end sets the two times side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dravolimetry/analysis.h"
#include "analysis/stages.h"
#include "app/run.h"
#include "analysis/parallel/thread_count.h"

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

// Runs the engine once on the files of `dir` (which holds INPUT.IN); the console text is
// returned.
std::string runIn(const fs::path& dir, int threads, int& status) {
  std::ostringstream console, errors;
  dravo::RunOptions options;
  options.threads = threads;
  options.directory = dir.string();
  status = dravo::runEngine(console, errors, options);
  return console.str();
}

void runRecord(benchmark::State& state, const Record& rec) {
  const int threads = static_cast<int>(state.range(0));
  const fs::path dir =
      fs::temp_directory_path() / ("dravo-bench-" + rec.name + "-" + std::to_string(threads));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(rec.input, dir / "INPUT.IN");

  int status = 0;
  const Workload w = countWorkload(runIn(dir, threads, status));  // untimed: counts the work of a run
  if (status != 0) {
    state.SkipWithError("the engine ended with a non-zero status");
    return;
  }
  for (auto _ : state) {
    std::string console = runIn(dir, threads, status);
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

// The records of INPUT.IN analysed in memory, every element kept in the results.
void analyseRecord(benchmark::State& state, const Record& rec) {
  std::ifstream file(rec.input, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  dravo::AnalysisOptions options;
  options.threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::istringstream input(text.str());
    dravo::RunResults run = dravo::analyseInput(input, options);
    benchmark::DoNotOptimize(run);
  }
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

// What an example may take (bench_examples.cpp): well under a second of processor time, and a
// wall-clock time that a loaded machine may stretch.
constexpr double kExampleCpuBound = 0.5, kExampleWallBound = 5.0;

// The console report, then the table of one thread against all of them (the argument of each
// run is its number of threads) and the table of the examples against their bounds.
class SpeedUpReporter : public benchmark::ConsoleReporter {
 public:
  explicit SpeedUpReporter(int all) : all_(all) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const std::string record = r.run_name.function_name;
      if (record.rfind("example/", 0) == 0) {
        const auto cpu = r.counters.find("cpu");
        examples_.push_back({record, r.GetAdjustedRealTime() / 1000.0,
                             cpu == r.counters.end() ? 0.0 : double(cpu->second)});
        continue;
      }
      if (record.rfind("process/", 0) == 0) {
        const int threads = std::atoi(r.run_name.args.c_str());
        const auto peak = r.counters.find("peak_MB");
        processes_[record][threads] = {r.GetAdjustedRealTime() / 1000.0,
                                       peak == r.counters.end() ? 0.0 : double(peak->second)};
        if (std::find(processOrder_.begin(), processOrder_.end(), record) == processOrder_.end())
          processOrder_.push_back(record);
        continue;
      }
      if (record.rfind("engine/", 0) != 0) continue;
      const int threads = std::atoi(r.run_name.args.c_str());
      seconds_[record][threads] = r.GetAdjustedRealTime() / 1000.0;  // the unit is ms
      if (std::find(order_.begin(), order_.end(), record) == order_.end())
        order_.push_back(record);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-32s %12s %12s %9s\n", "record", "-j 1 (s)",
                ("-j " + std::to_string(all_) + " (s)").c_str(), "speed-up");
    for (const std::string& record : order_) {
      const auto& t = seconds_[record];
      if (!t.count(1) || !t.count(all_)) continue;
      std::printf("%-32s %12.4f %12.4f %8.1fx\n", record.c_str(), t.at(1), t.at(all_),
                  t.at(1) / t.at(all_));
    }
    if (!processOrder_.empty()) {
      // The target of a range on N processors: at least 0.65 N times the speed of one thread.
      std::printf("\n%-32s %10s %10s %9s %9s %14s\n", "the program, a range", "-j 1 (s)",
                  ("-j " + std::to_string(all_) + " (s)").c_str(), "speed-up", "target",
                  "peak MB 1 / N");
      for (const std::string& record : processOrder_) {
        const auto& t = processes_[record];
        if (!t.count(1) || !t.count(all_)) continue;
        const double speedUp = t.at(1).seconds / t.at(all_).seconds, target = 0.65 * all_;
        std::printf("%-32s %10.3f %10.3f %8.1fx %8.2fx %6.0f / %-6.0f%s\n", record.c_str(),
                    t.at(1).seconds, t.at(all_).seconds, speedUp, target, t.at(1).peakMB,
                    t.at(all_).peakMB, speedUp < target ? "   BELOW THE TARGET" : "");
      }
    }
    if (examples_.empty()) return;
    std::printf("\n%-32s %12s %12s   (bounds: %.1f s processor, %.1f s wall clock)\n", "example",
                "cpu (s)", "wall (s)", kExampleCpuBound, kExampleWallBound);
    for (const Example& e : examples_)
      std::printf("%-32s %12.4f %12.4f%s\n", e.name.c_str(), e.cpu, e.wall,
                  e.cpu > kExampleCpuBound || e.wall > kExampleWallBound ? "   ABOVE THE BOUND"
                                                                         : "");
  }

 private:
  struct Example {
    std::string name;
    double wall, cpu;  // seconds of one run
  };
  int all_;
  std::vector<Example> examples_;
  std::vector<std::string> order_;
  std::map<std::string, std::map<int, double>> seconds_;
  struct ProcessRun {
    double seconds, peakMB;
  };
  std::vector<std::string> processOrder_;
  std::map<std::string, std::map<int, ProcessRun>> processes_;
};

}  // namespace

int main(int argc, char** argv) {
  const int all = dravo::parallel::allowedProcessors();
  for (const Record& rec : records()) {
    benchmark::internal::Benchmark* b =
        benchmark::RegisterBenchmark(("engine/" + rec.name).c_str(), runRecord, rec);
    b->Arg(1);
    if (all > 1) b->Arg(all);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::internal::Benchmark* a =
        benchmark::RegisterBenchmark(("analyse/" + rec.name).c_str(), analyseRecord, rec);
    a->Arg(1);
    if (all > 1) a->Arg(all);
    a->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SpeedUpReporter reporter(all);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
