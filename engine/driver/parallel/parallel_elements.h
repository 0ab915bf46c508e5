// The elements of a record explored by several threads, with the output of the serial loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver/result_model.h"
#include "dravolimetry.h"

namespace dravo {

// What the element loop does on its own thread with each element, in element order: before
// its regions, at each region as it starts, and with its result (which may throw to end the
// run, as the serial loop does after the element).
struct ElementSteps {
  std::function<void(const ElementTask& task)> started;
  ExplorationObserver& regions;
  std::function<void(const ElementTask& task, const ElementResult& result)> finished;
};

// Explores the tasks with `threads` worker threads and hands every element to `steps` on this
// thread in element order: the first unfinished element region by region as it goes, the
// others when their turn comes. LAMBDA.OUT (at `lambdaPath`) ends as the serial loop leaves it;
// a stop in an element (its result's failure, or an exception) ends the run there.
void exploreInParallel(const RunParams& run, const CellMetrics& cell,
                       const std::vector<ElementTask>& tasks, int threads,
                       const std::string& lambdaPath, ElementSteps& steps);

}  // namespace dravo
