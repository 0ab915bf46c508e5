// Elements explored side by side. Each worker explores an element on its own copy of the state,
// its console and report lines going into the element's journal and its LAMBDA.OUT kept in
// memory (the element reads it back from there); this thread writes the journals in element
// order: the first unfinished element as it goes, the others when their turn comes.
//
// LAMBDA.OUT: every element of the serial loop removes the file, creates it anew and writes its
// blocks, so the file it leaves is the last element's. Here the steps of the elements are
// repeated on the real file in order, with their console and report lines between them, until
// one element has created, written and closed it: a file that cannot be created or written
// (a directory of that name, a directory without write permission, a full device) stops the run
// where the serial loop stops. After that the steps of each element are kept until the next
// element with steps replaces them, and the steps kept are repeated at the end of the loop or
// at a stop: the file then ends as the serial loop leaves it, without the creation and removal
// of one file per element on this thread, which would make it the bottleneck of the run.
#include "driver/parallel/parallel_elements.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "driver/exploration.h"
#include "driver/parallel/journal_stream.h"
#include "driver/parallel/ordered_runner.h"

namespace dravo {

namespace {

// Journal channels of an element.
enum Channel : int { CONSOLE, REPORT, LAMBDA_CREATE, LAMBDA_WRITE, LAMBDA_CLOSE };

bool isLambdaStep(int channel) { return channel >= LAMBDA_CREATE; }

// What one worker keeps from element to element: its copy of the state, its output (written
// into the journal of the element at hand) and the element's scratch file.
struct Worker {
  explicit Worker(const EngineState& st) : st(st), out(console, &report) {}
  EngineState st;
  parallel::JournalStream console{CONSOLE, true};  // urgent: the region banners are progress
  parallel::JournalStream report{REPORT, false};
  Output out;
  LambdaMemory lambda;
};

// The journals written on this thread, in element order.
class ElementOutput : public parallel::Sink {
 public:
  ElementOutput(const Output& out, const std::string& lambdaPath, std::size_t count)
      : out_(out), lambdaPath_(lambdaPath), count_(count) {}

  void apply(std::size_t, const std::vector<parallel::Entry>& batch) override {
    // Consecutive lines of one stream are written at once: the same bytes in fewer writes.
    std::string run;
    int runChannel = CONSOLE;
    auto flush = [&] {
      if (run.empty()) return;
      (runChannel == CONSOLE ? out_.con : out_.rep).writeText(run);
      run.clear();
    };
    for (const parallel::Entry& e : batch) {
      if (isLambdaStep(e.channel)) {
        flush();
        if (lambdaProven_) {
          current_.push_back(e);
        } else {
          step(e);
        }
        continue;
      }
      if (e.channel != runChannel) flush();
      runChannel = e.channel;
      run += e.text;
    }
    flush();
  }

  void end(std::size_t k, bool stopped) override {
    if (!current_.empty()) {
      kept_.swap(current_);
      current_.clear();
    }
    if (stopped || k + 1 == count_) {
      for (const parallel::Entry& e : kept_) step(e);
      kept_.clear();
    }
  }

 private:
  const Output& out_;
  const std::string& lambdaPath_;
  const std::size_t count_;
  std::optional<LambdaWriter> lambda_;  // the real LAMBDA.OUT
  bool lambdaProven_ = false;           // created, written and closed once
  std::vector<parallel::Entry> current_;  // steps of the element being written
  std::vector<parallel::Entry> kept_;     // steps of the last element that made any

  void step(const parallel::Entry& e) {
    switch (e.channel) {
      case LAMBDA_CREATE:
        lambda_.reset();
        lambda_.emplace(lambdaPath_, out_.cache);
        break;
      case LAMBDA_WRITE:
        lambda_->writeText(e.text);
        break;
      case LAMBDA_CLOSE:
        lambda_->close();
        lambdaProven_ = true;
        break;
      default:
        break;
    }
  }
};

// The state of the record as the element loop hands it to every element. The pair table, the
// node table and the explored list are the element's scratch: the exploration empties them
// before it reads them (the pair table when the element's exploration starts, the nodes and the
// explored list in every region), so the worker's own are not copied again for every element.
void startFrom(const EngineState& record, EngineState& st) {
  st.run = record.run;
  st.cell = record.cell;
  st.cand = record.cand;
  st.inplane = record.inplane;
  st.twcell = record.twcell;
  st.lambdaPath = record.lambdaPath;
}

}  // namespace

void exploreInParallel(EngineState& st, const std::vector<Triple>& elements, const Output& out,
                       int threads, const AnalyseElement& analyse) {
  st.search.record = EnumerationRecord{};  // a cache only: not copied into every worker
  threads = static_cast<int>(std::min(elements.size(), static_cast<std::size_t>(threads)));
  // Each worker makes its own on its first element: the copies are made side by side.
  std::vector<std::unique_ptr<Worker>> workers(static_cast<std::size_t>(threads));

  const parallel::Task task = [&](int w, std::size_t k, parallel::Journal& journal) {
    std::unique_ptr<Worker>& mine = workers[static_cast<std::size_t>(w)];
    if (mine)
      startFrom(st, mine->st);
    else
      mine = std::make_unique<Worker>(st);
    Worker& wk = *mine;
    wk.console.attach(&journal);
    wk.report.attach(&journal);
    wk.lambda.forward = [&journal](LambdaStep step, const std::string& text) {
      const int channel = step == LambdaStep::Create  ? LAMBDA_CREATE
                          : step == LambdaStep::Write ? LAMBDA_WRITE
                                                      : LAMBDA_CLOSE;
      journal.append(channel, text, false);
    };
    wk.st.lambdaMemory = &wk.lambda;
    analyse(wk.st, elements[k], wk.out);
  };

  ElementOutput sink(out, st.lambdaPath, elements.size());
  // Finished elements wait at most this many places behind the one being written.
  const std::size_t window = 8 * static_cast<std::size_t>(threads);
  parallel::runOrdered(elements.size(), threads, window, task, sink);
}

}  // namespace dravo
