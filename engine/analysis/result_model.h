// The result model (its value types in dravolimetry/result.h): the element loop and the
// exploration of one element, which produce it.
#pragma once

#include <string>
#include <vector>

#include "analysis/stages.h"
#include "core/types.h"
#include "dravolimetry/result.h"

namespace dravo {

// Observer of the exploration of one element, told as it happens: its start, the start of
// each region and each step recorded (`restart`: the step replaces every step before it). Any
// of them returns false to cancel: the exploration ends there and says so in its result.
class ExplorationObserver {
 public:
  virtual ~ExplorationObserver() = default;
  virtual bool started() { return true; }
  virtual bool regionStarted(const ElementToExplore& element, int nlambda) = 0;
  virtual bool stepRecorded(const RegionStep&, bool /*restart*/) { return true; }
};

// The reported pairs of an element result (its pairs and twin-lattice blocks).
std::vector<ReportedPair> reportedPairs(const RunParams& run, const ElementResult& r);

// An element of the record's ranges as the list keeps it: the triple visited and the reason it
// is set aside (16 bytes: a range holds up to a million). Its task, made again from these by
// elementTask(), is the one the element loop made when it listed it.
struct ListedElement {
  Triple visited{};
  SkipReason skipped = SkipReason::None;
};
// The elements of the record's ranges in visiting order, each with the reason it is set aside.
std::vector<ListedElement> listElements(const RunParams& run);
ElementTask elementTask(const RunParams& run, const ListedElement& listed);

// A record up to the exploration of its elements: set up, checked (the table listing and a
// failed check end it there, with no elements), its cell derived and its elements listed in
// visiting order. analyse() and the survey, which explores the elements in its own pool, start
// from it.
struct PreparedRecord {
  RecordResult result;
  std::vector<ListedElement> tasks;
};
PreparedRecord prepareRecord(const Record& record);

// The exploration of one element: a function of the run, the cell and the element alone (its
// working records are its own), so that elements can be explored side by side. An element set
// aside is not explored (the observer hears nothing of it).
ElementResult exploreElement(const RunParams& run, const CellMetrics& cell,
                             const ElementTask& task, ExplorationObserver& observer);

}  // namespace dravo
