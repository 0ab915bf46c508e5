// Elements explored side by side. A worker explores an element on working records of its own
// (exploreElement builds them) and renders what it writes (ElementWork::region and finish); the
// lines it writes as it goes and the operations on its scratch file go into the element's
// journal, the finished element into the element's place of the ring; this thread takes them in
// element order and only writes the texts, so the console, the report, the progress lines and
// OUTPUT.json come out as in the serial loop, and this thread's share of the work stays small
// beside the workers'.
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
#include <utility>

#include "driver/exploration/exploration.h"
#include "driver/parallel/ordered_runner.h"

namespace dravo {

namespace {

// Journal channels of an element.
enum Channel : int { CONSOLE, ERRORS, LAMBDA_CREATE, LAMBDA_WRITE, LAMBDA_CLOSE };

// The regions of an element in flight, rendered into its journal (urgent: they are the live
// progress).
class JournalObserver : public ExplorationObserver {
 public:
  JournalObserver(ElementWork& work, int worker, std::size_t k, parallel::Journal& journal)
      : work_(work), worker_(worker), k_(k), journal_(journal) {}
  void regionStarted(const ElementToExplore&, int nlambda) override {
    RegionText text = work_.region(worker_, k_, nlambda);
    journal_.append(CONSOLE, std::move(text.console), text.errors.empty());
    if (!text.errors.empty()) journal_.append(ERRORS, std::move(text.errors), true);
  }

 private:
  ElementWork& work_;
  const int worker_;
  const std::size_t k_;
  parallel::Journal& journal_;
};

// The regions of an element of the serial loop, straight to the streams.
class DirectObserver : public ExplorationObserver {
 public:
  DirectObserver(ElementWork& work, std::size_t k) : work_(work), k_(k) {}
  void regionStarted(const ElementToExplore&, int nlambda) override {
    const RegionText text = work_.region(0, k_, nlambda);
    work_.show(LiveStream::Console, text.console);
    if (!text.errors.empty()) work_.show(LiveStream::Errors, text.errors);
  }

 private:
  ElementWork& work_;
  const std::size_t k_;
};

// The journals and finished elements, taken on this thread in element order.
class ElementOutput : public parallel::Sink {
 public:
  ElementOutput(std::size_t count, std::vector<std::optional<FinishedElement>>& ring,
                const std::string& lambdaPath, ElementWork& work)
      : count_(count), ring_(ring), lambdaPath_(lambdaPath), work_(work) {}

  void apply(std::size_t, const std::vector<parallel::Entry>& batch) override {
    // Consecutive lines of one stream in one write: a finished element's come in one batch.
    std::string text;
    int channel = CONSOLE;
    for (const parallel::Entry& e : batch) {
      if (e.channel != CONSOLE && e.channel != ERRORS) {
        current_.push_back(e);
        continue;
      }
      if (e.channel != channel) flush(channel, text);
      channel = e.channel;
      text += e.text;
    }
    flush(channel, text);
  }

  void end(std::size_t k, bool stopped) override {
    if (!current_.empty()) {
      kept_.swap(current_);
      current_.clear();
    }
    std::optional<FinishedElement>& f = ring_[k % ring_.size()];
    const bool last = stopped || k + 1 == count_ || (f && (f->error || f->stop));
    if (last) repeatKeptSteps();
    if (!stopped) work_.deliver(k, std::move(*f));
    f.reset();
  }

 private:
  const std::size_t count_;
  std::vector<std::optional<FinishedElement>>& ring_;
  const std::string& lambdaPath_;
  ElementWork& work_;
  std::vector<parallel::Entry> current_;  // scratch-file steps of the element being taken
  std::vector<parallel::Entry> kept_;     // those of the last element that made any

  void flush(int channel, std::string& text) {
    if (text.empty()) return;
    work_.show(channel == CONSOLE ? LiveStream::Console : LiveStream::Errors, text);
    text.clear();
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

void exploreInOrder(const RunParams& run, const CellMetrics& cell,
                    const std::vector<ElementTask>& tasks, const std::string& lambdaPath,
                    ElementWork& work) {
  for (std::size_t k = 0; k < tasks.size(); ++k) {
    const std::string start = work.startLine(k);
    if (!start.empty()) work.show(LiveStream::Errors, start);
    DirectObserver observer(work, k);
    work.deliver(k, work.finish(0, k, exploreElement(run, cell, tasks[k], observer, lambdaPath)));
  }
}

void exploreInParallel(const RunParams& run, const CellMetrics& cell,
                       const std::vector<ElementTask>& tasks, int threads,
                       const std::string& lambdaPath, ElementWork& work) {
  threads = static_cast<int>(std::min(tasks.size(), static_cast<std::size_t>(threads)));
  // Finished elements wait at most this many places behind the one being taken. They are held
  // as text (a few kilobytes each), so the workers may run far ahead: the run's thread, which
  // writes every element, is then seldom what they wait for on a busy machine.
  const std::size_t window = std::min(tasks.size(), 32 * static_cast<std::size_t>(threads));
  std::vector<std::optional<FinishedElement>> ring(window);
  const auto firstExplored = std::find_if(tasks.begin(), tasks.end(), [](const ElementTask& t) {
    return t.skipped == SkipReason::None;
  });
  const std::size_t first = static_cast<std::size_t>(firstExplored - tasks.begin());

  const parallel::Task task = [&](int worker, std::size_t k, parallel::Journal& journal) {
    std::string start = work.startLine(k);
    if (!start.empty()) journal.append(ERRORS, std::move(start), true);
    JournalObserver observer(work, worker, k, journal);
    LambdaMemory memory;
    memory.forward = [&journal](LambdaStep step, const std::string& text) {
      const int channel = step == LambdaStep::Create  ? LAMBDA_CREATE
                          : step == LambdaStep::Write ? LAMBDA_WRITE
                                                      : LAMBDA_CLOSE;
      journal.append(channel, text, false);
    };
    const ElementResult result =
        exploreElement(run, cell, tasks[k], observer, lambdaPath, k == first ? nullptr : &memory);
    ring[k % window] = work.finish(worker, k, result);
  };

  ElementOutput sink(tasks.size(), ring, lambdaPath, work);
  parallel::runOrdered(tasks.size(), threads, window, task, sink);
}

}  // namespace dravo
