// analyse(): the record set up and checked, its cell derived, its elements listed and explored
// one after the other or by a pool of threads, each handed to the sink in element order.
#include "dravolimetry/analysis.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/stages.h"
#include "analysis/parallel/parallel_elements.h"
#include "analysis/result_model.h"

namespace dravo {

namespace {

// The default sink: every element kept in the result.
class CollectingSink : public ElementSink {
 public:
  explicit CollectingSink(std::vector<ElementResult>& elements) : elements_(elements) {}
  void take(std::size_t, ElementResult&& element) override {
    elements_.push_back(std::move(element));
  }

 private:
  std::vector<ElementResult>& elements_;
};

// What the caller's observer hears of the exploration of one element.
class ElementObserver : public ExplorationObserver {
 public:
  ElementObserver(Observer* observer, const ElementProgress& progress)
      : observer_(observer), progress_(progress) {}
  bool started() override { return !observer_ || observer_->elementStarted(progress_); }
  bool regionStarted(const ElementToExplore&, int region) override {
    return !observer_ || observer_->regionStarted(progress_, region);
  }
  bool stepRecorded(const RegionStep& step, bool restart) override {
    return !observer_ || observer_->stepRecorded(progress_, step, restart);
  }

 private:
  Observer* observer_;
  const ElementProgress& progress_;
};

// The elements of one record: explored with the caller's observer, handed to its sink; an
// element that ends in an error or a cancellation ends the record.
class RecordWork : public ElementWork {
 public:
  RecordWork(const RunParams& run, const CellMetrics& cell, const std::vector<ListedElement>& tasks,
             Observer* observer, ElementSink& sink, RecordResult& result)
      : run_(run), cell_(cell), tasks_(tasks), observer_(observer), sink_(sink), result_(result) {
    doneBefore_.reserve(tasks.size());
    for (const ListedElement& t : tasks) {
      doneBefore_.push_back(explored_);
      if (t.skipped == SkipReason::None) ++explored_;
    }
  }
  int explored() const { return explored_; }

  ElementResult explore(int worker, std::size_t k, Relay& relay) override {
    const ElementTask task = elementTask(run_, tasks_[k]);
    const ElementProgress progress{k, worker, doneBefore_[k], explored_, task.element.elem,
                                   &relay};
    ElementObserver observer(observer_, progress);
    ElementResult result = exploreElement(run_, cell_, task, observer);
    sink_.finished(progress, result);
    return result;
  }
  void relayed(std::size_t k, int channel, std::string&& text) override {
    if (observer_) observer_->relayed(k, channel, std::move(text));
  }
  bool take(std::size_t k, ElementResult&& element) override {
    const bool last = element.error || element.cancelled;
    if (element.error) result_.error = element.error;
    result_.cancelled = element.cancelled;
    sink_.take(k, std::move(element));
    return !last;
  }

 private:
  const RunParams& run_;
  const CellMetrics& cell_;
  const std::vector<ListedElement>& tasks_;
  Observer* observer_;
  ElementSink& sink_;
  RecordResult& result_;
  std::vector<int> doneBefore_;  // explored elements before each task
  int explored_ = 0;
};

}  // namespace

RunResults analyseInput(std::istream& text, const AnalysisOptions& options) {
  InputReader reader(text);
  RunResults run;
  run.untitled = !reader.readTitle(run.title);
  if (run.untitled) return run;
  InputRecord rec;
  for (;;) {
    const RecordRead got = reader.read(rec);
    if (got.kind == RecordRead::Kind::End) break;
    if (got.kind == RecordRead::Kind::Unreadable) {
      run.unreadable = got.fault;
      break;
    }
    run.records.push_back(analyse(recordOf(rec, run.title), options));
    const RecordResult& r = run.records.back();
    if (r.listing || r.error || r.cancelled) break;
  }
  return run;
}

std::optional<Error> check(const Record& record) {
  return checkRecord(record, setUpRecord(record));
}

PreparedRecord prepareRecord(const Record& record) {
  PreparedRecord prepared;
  RecordResult& result = prepared.result;
  result.run = setUpRecord(record);
  if (result.run.listing) {  // the table listing, whatever the other values are
    result.listing = true;
    return prepared;
  }
  result.error = checkRecord(record, result.run);
  if (result.error) return prepared;
  result.cell = deriveCell(result.run);
  prepared.tasks = listElements(result.run);
  return prepared;
}

RecordResult analyse(const Record& record, const AnalysisOptions& options) {
  if (options.capacity < 1 || options.capacity > MAXCAPACITY)
    throw std::invalid_argument("the search capacity " + std::to_string(options.capacity) +
                                " is not 1 to " + std::to_string(MAXCAPACITY));
  PreparedRecord prepared = prepareRecord(record);
  RecordResult& result = prepared.result;
  result.run.capacity = options.capacity;
  if (!result.cell) return std::move(result);  // the listing, or a failed check

  CollectingSink collecting(result.elements);
  ElementSink& sink = options.sink ? *options.sink : collecting;
  sink.begin(result);
  const std::vector<ListedElement>& tasks = prepared.tasks;
  RecordWork work(result.run, result.cell->m, tasks, options.observer, sink, result);
  if (options.threads > 1 && work.explored() > 1)
    exploreInParallel(tasks.size(), options.threads, work);
  else
    exploreInOrder(tasks.size(), work);
  return std::move(result);  // a member of `prepared`: moved, not copied
}

}  // namespace dravo
