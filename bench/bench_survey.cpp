// Throughput of a survey: the test structure files surveyed with the program's own services
// (every record analysed in this process, the files and their elements tasks of one pool of
// threads), with every processor and with one thread. Reported as files per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/parallel/thread_count.h"
#include "app/survey/survey_command.h"
#include "app/survey/survey_files.h"
#include "app/survey/survey_services.h"

namespace {

void survey(benchmark::State& state, int jobs) {
  const std::vector<std::string> args = {"-j", std::to_string(jobs), DRAVO_SURVEY_FILES};
  const auto services = dravo::survey::engineServices();
  const auto files = dravo::survey::collectSurveyFiles({DRAVO_SURVEY_FILES});
  for (auto _ : state) {
    std::ostringstream lines, messages;
    const int status = dravo::survey::runSurveyCommand(args, services, lines, messages);
    if (status != 0 && status != 4) {
      state.SkipWithError("the survey failed");
      return;
    }
    benchmark::DoNotOptimize(lines);
  }
  using C = benchmark::Counter;
  state.counters["files"] = C(static_cast<double>(files.size()), C::kIsIterationInvariantRate);
  state.counters["threads"] = C(jobs);
}

const bool registered = [] {
  const int all = dravo::parallel::allowedProcessors();
  benchmark::RegisterBenchmark(("survey/j" + std::to_string(all) + "-all-cores").c_str(), survey, all)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("survey/j1", survey, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
  return true;
}();

}  // namespace
