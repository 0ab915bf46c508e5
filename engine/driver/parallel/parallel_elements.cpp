// Elements explored side by side. A worker explores an element on working records of its own
// (exploreElement builds them); the regions it starts and the operations on its scratch file go
// into the element's journal, its result into the element's place of the ring; this thread
// takes them in element order and does what the serial loop does, so the console, the report,
// the progress lines and OUTPUT.json come out the same.
//
// LAMBDA.OUT: every element of the serial loop removes the file, creates it anew and writes its
// blocks, so the file it leaves is the last element's. Here the first element explored writes
// the real file itself, as the serial loop does: a file that cannot be created or written (a
// directory of that name, a directory without write permission, a full device) stops the run
// at that element with the same result. The other elements keep their file in memory and hand
// its operations on; those of the last element that made any are repeated on the real file at
// the end of the loop or at a stop, so the file ends as the serial loop leaves it, without one
// creation and removal of the file per element on this thread (which would make it the
// bottleneck of the run). No two threads write the file: the first element has ended before
// anything is repeated.
#include "driver/parallel/parallel_elements.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "driver/exploration/exploration.h"
#include "driver/parallel/ordered_runner.h"

namespace dravo {

namespace {

// Journal channels of an element.
enum Channel : int { REGION, LAMBDA_CREATE, LAMBDA_WRITE, LAMBDA_CLOSE };

// The regions of an element in flight, into its journal (urgent: they are the live progress).
class JournalObserver : public ExplorationObserver {
 public:
  explicit JournalObserver(parallel::Journal& journal) : journal_(journal) {}
  void regionStarted(const ElementToExplore&, int nlambda) override {
    journal_.append(REGION, std::to_string(nlambda), true);
  }

 private:
  parallel::Journal& journal_;
};

// The journals and results, taken on this thread in element order.
class ElementOutput : public parallel::Sink {
 public:
  ElementOutput(const std::vector<ElementTask>& tasks,
                std::vector<std::optional<ElementResult>>& ring, const std::string& lambdaPath,
                ElementSteps& steps)
      : tasks_(tasks), ring_(ring), lambdaPath_(lambdaPath), steps_(steps) {}

  void apply(std::size_t k, const std::vector<parallel::Entry>& batch) override {
    start(k);
    for (const parallel::Entry& e : batch) {
      if (e.channel == REGION)
        steps_.regions.regionStarted(tasks_[k].element, std::stoi(e.text));
      else
        current_.push_back(e);
    }
  }

  void end(std::size_t k, bool stopped) override {
    start(k);
    if (!current_.empty()) {
      kept_.swap(current_);
      current_.clear();
    }
    std::optional<ElementResult>& r = ring_[k % ring_.size()];
    const bool last = stopped || k + 1 == tasks_.size() || (r && (r->error || r->stop));
    if (last) repeatKeptSteps();
    if (!stopped) steps_.finished(tasks_[k], *r);
    r.reset();
  }

 private:
  const std::vector<ElementTask>& tasks_;
  std::vector<std::optional<ElementResult>>& ring_;
  const std::string& lambdaPath_;
  ElementSteps& steps_;
  std::size_t nextStart_ = 0;
  std::vector<parallel::Entry> current_;  // scratch-file steps of the element being taken
  std::vector<parallel::Entry> kept_;     // those of the last element that made any

  void start(std::size_t k) {
    if (k < nextStart_) return;
    nextStart_ = k + 1;
    steps_.started(tasks_[k]);
  }

  void repeatKeptSteps() {
    std::vector<RegionStep> steps;  // not needed again: the element has its own
    std::optional<LambdaWriter> file;
    for (const parallel::Entry& e : kept_) {
      switch (e.channel) {
        case LAMBDA_CREATE:
          file.reset();
          file.emplace(lambdaPath_, steps);
          break;
        case LAMBDA_WRITE:
          file->writeText(e.text);
          break;
        case LAMBDA_CLOSE:
          file->close();
          break;
        default:
          break;
      }
    }
    kept_.clear();
  }
};

}  // namespace

void exploreInParallel(const RunParams& run, const CellMetrics& cell,
                       const std::vector<ElementTask>& tasks, int threads,
                       const std::string& lambdaPath, ElementSteps& steps) {
  threads = static_cast<int>(std::min(tasks.size(), static_cast<std::size_t>(threads)));
  // Finished elements wait at most this many places behind the one being taken.
  const std::size_t window = 8 * static_cast<std::size_t>(threads);
  std::vector<std::optional<ElementResult>> ring(window);
  const auto firstExplored = std::find_if(tasks.begin(), tasks.end(), [](const ElementTask& t) {
    return t.skipped == SkipReason::None;
  });
  const std::size_t first = static_cast<std::size_t>(firstExplored - tasks.begin());

  const parallel::Task task = [&](int, std::size_t k, parallel::Journal& journal) {
    JournalObserver observer(journal);
    LambdaMemory memory;
    memory.forward = [&journal](LambdaStep step, const std::string& text) {
      const int channel = step == LambdaStep::Create  ? LAMBDA_CREATE
                          : step == LambdaStep::Write ? LAMBDA_WRITE
                                                      : LAMBDA_CLOSE;
      journal.append(channel, text, false);
    };
    ring[k % window] =
        exploreElement(run, cell, tasks[k], observer, lambdaPath, k == first ? nullptr : &memory);
  };

  ElementOutput sink(tasks, ring, lambdaPath, steps);
  parallel::runOrdered(tasks.size(), threads, window, task, sink);
}

}  // namespace dravo
