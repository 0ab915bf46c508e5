// The working storage that the NEARINT calls of one quasi-normal search share: the set of
// every triple the search has met and the call store, made once per search instead of once per
// call.
#pragma once

#include <cstddef>
#include <vector>

#include "core/types.h"
#include "search/checkelem.h"
#include "search/search.h"
#include "search/triple_set.h"

namespace dravo {
namespace search_detail {

struct NearintScratch {
  // Every reduced triple met by the calls of this search: the whole explored list and the
  // triples rejected for their twin index. A rounded triple found here needs no reduction: the
  // reduced forms are exactly the triples REDUCTION leaves as they are, so a triple found here
  // is its own reduction, met before (a triple that needs reducing never equals a reduced one).
  TripleSet met;
  // Entries of the candidate table whose conventional indices this search has already derived.
  int converted = 0;
  CallStore store;

  // A scratch for a search whose explored list already holds `explored`.
  explicit NearintScratch(const std::vector<Triple>& explored) : met(explored.size() + 1024) {
    for (const Triple& t : explored) met.insert(t);
  }
  // A scratch for the replay of a record, which needs no set.
  NearintScratch() = default;
};

// NEARINT with the storage of the search; each triple met for the first time is also appended
// to `record` when one is given.
void nearintWithScratch(const CellMetrics& cell, const SearchLimits& run, const Vec3& y,
                        const Triple& e, CandidateTable& cand, std::vector<Triple>& explored,
                        NearintScratch& scratch, std::vector<MetTriple>* record = nullptr);

// NEARINT from a record of the same enumeration: the triples met[begin, end) that the call met
// for the first time, filtered by the twin-index limit of this region.
void nearintReplay(const CellMetrics& cell, const SearchLimits& run, const Triple& e,
                   CandidateTable& cand, std::vector<Triple>& explored, NearintScratch& scratch,
                   const std::vector<MetTriple>& met, std::size_t begin, std::size_t end);

}  // namespace search_detail
}  // namespace dravo
