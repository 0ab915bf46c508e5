// The engine's analysis of one record taken apart into its steps, so that the survey's pool
// can explore its elements beside those of other records: the record read from its INPUT.IN
// text, set up, checked and its cell derived (analyse() does the same), each element explored
// by its own task, then the elements taken in order up to the first that ended in an error and
// the record rendered as the program renders it.
#include "driver/survey/engine_record.h"

#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "dravolimetry/render.h"
#include "driver/cif/cif_import.h"  // for inputText
#include "driver/result_model.h"

namespace dravo::survey {

namespace {

// The survey follows no element as it goes, and cancels none.
class Unobserved : public ExplorationObserver {
 public:
  bool regionStarted(const ElementToExplore&, int) override { return true; }
};

class EngineRecord : public RecordTasks {
 public:
  EngineRecord(const std::string& title, const InputRecord& imported) {
    std::istringstream text(inputText(title, imported));
    InputReader reader(text);
    run_.untitled = !reader.readTitle(run_.title);
    InputRecord read;
    const RecordRead got = reader.read(read);
    if (got.kind == RecordRead::Kind::Unreadable) run_.unreadable = got.fault;
    if (got.kind != RecordRead::Kind::Record) return;
    const Record record = recordOf(read, run_.title);
    RecordResult& r = run_.records.emplace_back();
    r.run = setUpRecord(record);
    if (r.run.listing) {
      r.listing = true;
      return;
    }
    r.error = checkRecord(record, r.run);
    if (r.error) return;
    r.cell = deriveCell(r.run);
    tasks_ = listElements(r.run);
    elements_.resize(tasks_.size());
    for (std::size_t k = 0; k < tasks_.size(); ++k) {
      if (tasks_[k].skipped == SkipReason::None)
        explored_.push_back(k);
      else
        elements_[k] = explore(k);  // set aside: nothing to explore
    }
  }

  std::size_t count() const override { return explored_.size(); }

  void run(std::size_t t) override {
    elements_[explored_[t]] = explore(explored_[t]);
  }

  Json result() override {
    if (!run_.records.empty()) {  // the elements taken as the element loop takes them
      RecordResult& r = run_.records.back();
      for (ElementResult& element : elements_) {
        const bool last = element.error || element.cancelled;
        if (element.error) r.error = element.error;
        r.cancelled = element.cancelled;
        r.elements.push_back(std::move(element));
        if (last) break;
      }
      elements_.clear();
      tasks_.clear();
    }
    Json results = Json::parse(renderRun(run_).results, nullptr, false);
    if (!results.is_object() || !results.contains("records") || !results["records"].is_array() ||
        results["records"].size() != 1)
      throw std::runtime_error("the analysis gave no record of results");
    return std::move(results["records"][0]);
  }

 private:
  ElementResult explore(std::size_t k) const {
    const RecordResult& r = run_.records.back();
    Unobserved observer;
    return exploreElement(r.run, r.cell->m, tasks_[k], observer);
  }

  RunResults run_;                       // the run of this record alone
  std::vector<ElementTask> tasks_;       // the elements of its ranges, in visiting order
  std::vector<ElementResult> elements_;  // their results; each task fills its own
  std::vector<std::size_t> explored_;    // the elements to explore, one task each
};

}  // namespace

std::string inputText(const std::string& title, const InputRecord& record) {
  cif::CifImport crystal;
  crystal.title = title;
  crystal.record = record;
  return cif::inputText(crystal);
}

std::unique_ptr<RecordTasks> engineRecord(const std::string& title, const InputRecord& record) {
  return std::make_unique<EngineRecord>(title, record);
}

}  // namespace dravo::survey
