// Candidate check of the quasi-normal search (CHECKELEM) and the store in which one NEARINT
// call collects the candidates that pass, before they are copied into the candidate table.
#pragma once

#include "core/types.h"
#include "search/search.h"

namespace dravo {

// The store of a call: the customary room for one candidate per grid point of a NEARINT call,
// times the capacity. One call examines at most two triples per point, so that a capacity of 2
// or more never fills the store, and it never needs more than twice this room.
inline constexpr int MAXSTORE = 343;

// Every member is written when an entry is stored: the store, made for every search, is not
// cleared first.
struct StoredCandidate {
  Vec3 cand;  // STCAND: the indices as reals
  float obl;  // STOBL: obliquity, radians
  int n;      // STIND(.,1): N
  int idx;    // STIND(.,2): twin index
};

struct CallStore {
  std::array<StoredCandidate, 2 * MAXSTORE> entry;  // entries 0..istore-1 in use
  int istore = 0;  // ISTORE: entries in use
};

// Checks the candidate triple c (primitive cell) against the analysed element e: twin index,
// obliquity within run.omega2, not yet in the candidate table; stores it and returns true
// (FOUND) when it passes. A store already full throws Error{2}.
bool CHECKELEM(const CellMetrics& cell, const SearchLimits& run, const Triple& c, const Triple& e,
               const CandidateTable& cand, CallStore& store);

}  // namespace dravo
