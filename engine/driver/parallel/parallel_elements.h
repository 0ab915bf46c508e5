// The elements of a record explored one after the other or by several threads, with the same
// output: the thread that explores an element also renders everything it writes, and the run's
// thread only writes the texts in element order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "driver/report/report.h"
#include "driver/result_model.h"
#include "driver/twincif/twin_cif.h"
#include "dravolimetry.h"

namespace dravo {

// The run's streams an element writes to while it is explored.
enum class LiveStream { Console, Errors };

// The lines an element writes when a region starts.
struct RegionText {
  std::string console;  // the region banner
  std::string errors;   // its progress line ("" for none)
};

// An element explored and rendered, waiting for its turn on the run's thread.
struct FinishedElement {
  RenderedElement text;                   // console and report text, OUTPUT.json entry
  std::string endLine;                    // its progress line at the end ("" for none)
  std::optional<TwinLawElement> twinLaw;  // its twin laws, when the run writes them
  std::optional<EngineError> error;       // the run ends at this element with this error
  std::optional<EngineStop> stop;         // or with this file failure
};

// The work of the element loop on the elements of a record (k: the place of an element among
// the record's tasks). The first three run on the thread exploring the element: `worker`
// (0 <= worker < the threads) names that thread, so that each keeps a working state of its own;
// the last two run on the run's thread, in element order.
class ElementWork {
 public:
  virtual ~ElementWork() = default;
  // The progress line of the element's start ("" for none).
  virtual std::string startLine(std::size_t k) = 0;
  virtual RegionText region(int worker, std::size_t k, int nlambda) = 0;
  virtual FinishedElement finish(int worker, std::size_t k, const ElementResult& result) = 0;
  // Writes text to a stream as the element goes.
  virtual void show(LiveStream stream, const std::string& text) = 0;
  // Writes the element's output, which it takes over; may throw, to end the run after this
  // element.
  virtual void deliver(std::size_t k, FinishedElement&& element) = 0;
};

// The serial loop: each element explored, rendered and delivered before the next.
void exploreInOrder(const RunParams& run, const CellMetrics& cell,
                    const std::vector<ElementTask>& tasks, const std::string& lambdaPath,
                    ElementWork& work);

// Explores the tasks with `threads` worker threads and delivers every element on this thread
// in element order: the first unfinished element's lines as they come, the others when their
// turn comes. LAMBDA.OUT (at `lambdaPath`) ends as the serial loop leaves it; a stop in an
// element (its failure, or an exception) ends the run there.
void exploreInParallel(const RunParams& run, const CellMetrics& cell,
                       const std::vector<ElementTask>& tasks, int threads,
                       const std::string& lambdaPath, ElementWork& work);

}  // namespace dravo
