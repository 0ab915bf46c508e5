// The engine's analysis of one record taken apart into its steps, so that the survey's pool
// can explore its elements beside those of other records: the record read from its INPUT.IN
// text, set up, checked and its cell derived (analyse() does the same), each element explored
// by its own task, then the elements taken in order up to the first that ended in an error and
// the record rendered as the program renders it. Its record of OUTPUT.json is taken out of the
// text without parsing it whole (a record of a range holds thousands of values, and a line of
// the survey writes it again as it stands): rendered compact, its members found by their
// brackets, and of its values only those the line's summary reads parsed.
#include "app/survey/engine_record.h"

#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "dravolimetry/render.h"
#include "cif/cif_import.h"  // for inputText
#include "analysis/result_model.h"
#include "output/results_summary.h"

namespace dravo::survey {

namespace {

// The survey follows no element as it goes; it cancels them all once it is asked to stop
// (a region started is ended first: a stop waits for one region at most).
class UntilStopped : public ExplorationObserver {
 public:
  explicit UntilStopped(const StopRequest* stop) : stop_(stop) {}
  bool regionStarted(const ElementToExplore&, int) override {
    return stop_ == nullptr || stop_->load(std::memory_order_relaxed) == 0;
  }

 private:
  const StopRequest* stop_;
};

// Where the value that starts at `from` in compact JSON text ends.
std::size_t valueEnd(std::string_view text, std::size_t from) {
  int depth = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    switch (text[i]) {
      case '"':
        for (++i; i < text.size() && text[i] != '"'; ++i)
          if (text[i] == '\\') ++i;
        if (depth == 0) return i + 1;
        break;
      case '{':
      case '[':
        ++depth;
        break;
      case '}':
      case ']':
        if (depth == 0) return i;  // the end of the value's container
        if (--depth == 0) return i + 1;
        break;
      case ',':
        if (depth == 0) return i;
        break;
      default:
        break;
    }
  }
  return text.size();
}

// The members of the object whose opening brace is at `at` in compact JSON text, each
// handed to member(key, start), which returns where its value (starting at `start`) ends;
// returns where the object ends. (Each value is read once, by member().)
template <typename Member>
std::size_t walkObject(std::string_view text, std::size_t at, Member member) {
  ++at;
  if (at < text.size() && text[at] == '}') return at + 1;
  while (at < text.size() && text[at] == '"') {
    const std::size_t keyEnd = valueEnd(text, at);  // its colon
    at = member(text.substr(at + 1, keyEnd - at - 2), keyEnd + 1) + 1;  // after , or }
  }
  return at;
}

// The values of the array whose opening bracket is at `at`, each handed to item(start), which
// returns where it ends; returns where the array ends.
template <typename Item>
std::size_t walkArray(std::string_view text, std::size_t at, Item item) {
  ++at;
  if (at < text.size() && text[at] == ']') return at + 1;
  for (;;) {
    const std::size_t end = item(at);
    if (end >= text.size() || text[end] != ',') return end + 1;
    at = end + 1;
  }
}

Json parsed(std::string_view text) { return Json::parse(text.begin(), text.end()); }

// What a line's summary reads of a record (RecordJson::digest): its "input" and "error", and
// each element's "element", "skipped" and "pairs"; the rest (the twin lattices, most of a record) is
// only passed over.
Json digestOf(std::string_view record) {
  Json digest = Json::object();
  const auto skipped = [&](std::size_t start) { return valueEnd(record, start); };
  walkObject(record, 0, [&](std::string_view key, std::size_t start) {
    if (key == "elements") {
      Json& elements = digest["elements"] = Json::array();
      return walkArray(record, start, [&](std::size_t item) {
        Json& element = elements.emplace_back(Json::object());
        return walkObject(record, item, [&](std::string_view k, std::size_t at) {
          const std::size_t end = skipped(at);
          if (k == "element" || k == "skipped" || k == "pairs")
            element[std::string(k)] = parsed(record.substr(at, end - at));
          return end;
        });
      });
    }
    const std::size_t end = skipped(start);
    if (key == "input" || key == "error")
      digest[std::string(key)] = parsed(record.substr(start, end - start));
    return end;
  });
  return digest;
}

// The first record of a results document (compact text), with its digest.
std::optional<RecordJson> firstRecord(std::string_view document) {
  std::optional<RecordJson> first;
  walkObject(document, 0, [&](std::string_view key, std::size_t start) {
    if (key != "records" || document.compare(start, 2, "[]") == 0) return valueEnd(document, start);
    const std::string_view record =
        document.substr(start + 1, valueEnd(document, start + 1) - start - 1);
    first = RecordJson{std::string(record), digestOf(record)};
    return document.size();  // nothing after it is wanted
  });
  return first;
}

// The record of a results document (compact text) of a run of one record, which ends with the
// list of records and the exit status: `..."records":[{...}],"exit_status":0}`.
std::optional<std::string_view> onlyRecord(std::string_view document) {
  std::optional<std::string_view> only;
  walkObject(document, 0, [&](std::string_view key, std::size_t start) {
    if (key != "records") return valueEnd(document, start);
    const std::size_t end = document.rfind(",\"exit_status\":");
    if (end != std::string_view::npos && end > start + 2 && document[end - 1] == ']')
      only = document.substr(start + 1, end - start - 2);
    return document.size();  // nothing after it is wanted
  });
  return only;
}

class EngineRecord : public RecordTasks {
 public:
  EngineRecord(const std::string& title, const InputRecord& imported, int capacity,
               bool withText, const StopRequest* stop)
      : stop_(stop), withText_(withText) {
    std::istringstream text(inputText(title, imported));
    InputReader reader(text);
    run_.untitled = !reader.readTitle(run_.title);
    InputRecord read;
    const RecordRead got = reader.read(read);
    if (got.kind == RecordRead::Kind::Unreadable) run_.unreadable = got.fault;
    if (got.kind != RecordRead::Kind::Record) return;
    PreparedRecord prepared = prepareRecord(recordOf(read, run_.title));
    run_.records.push_back(std::move(prepared.result));
    run_.records.back().run.capacity = capacity;
    if (!run_.records.back().cell) return;  // the listing, or a failed check
    tasks_ = std::move(prepared.tasks);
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

  RecordJson result() override {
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
    // A record explored: its summary made from its results, not read back from its text, which
    // is rendered only when the line holds it.
    const bool explored = run_.records.size() == 1 && run_.records.front().cell && !run_.unreadable;
    if (explored && !withText_)
      return {std::string(), resultsSummary(run_.records.front(), run_.firstRecord)};
    const std::string document = renderRun(run_, JsonLayout::Compact).results;
    if (explored)
      if (const std::optional<std::string_view> record = onlyRecord(document))
        return {std::string(*record), resultsSummary(run_.records.front(), run_.firstRecord)};
    std::optional<RecordJson> record = firstRecord(document);
    if (!record) throw std::runtime_error("the analysis gave no record of results");
    return std::move(*record);
  }

 private:
  ElementResult explore(std::size_t k) const {
    const RecordResult& r = run_.records.back();
    UntilStopped observer(stop_);
    return exploreElement(r.run, r.cell->m, elementTask(r.run, tasks_[k]), observer);
  }

  const StopRequest* stop_;
  bool withText_;
  RunResults run_;                       // the run of this record alone
  std::vector<ListedElement> tasks_;     // the elements of its ranges, in visiting order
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

std::unique_ptr<RecordTasks> engineRecord(const std::string& title, const InputRecord& record,
                                          int capacity, bool withText, const StopRequest* stop) {
  return std::make_unique<EngineRecord>(title, record, capacity, withText, stop);
}

}  // namespace dravo::survey
