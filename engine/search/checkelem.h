// Candidate check of the quasi-normal search (CHECKELEM) and the store in which one NEARINT
// call collects the candidates that pass, before they are copied into the candidate table.
#pragma once

#include "core/types.h"
#include "search/search.h"

namespace dravo {

inline constexpr int MAXSTORE = 343;  // one per grid point of a NEARINT call

struct StoredCandidate {
  Vec3 cand{};     // STCAND: the indices as reals
  float obl = 0;   // STOBL: obliquity, radians
  int n = 0;       // STIND(.,1): N
  int idx = 0;     // STIND(.,2): twin index
};

struct CallStore {
  std::array<StoredCandidate, MAXSTORE> entry{};
  int istore = 0;  // ISTORE: entries in use
};

// Checks the candidate triple c (primitive cell) against the analysed element e: twin index,
// obliquity within run.omega2, not yet in the candidate table; stores it and returns true
// (FOUND) when it passes. A store already full throws Error{2}.
bool CHECKELEM(const CellMetrics& cell, const SearchLimits& run, const Triple& c, const Triple& e,
               const CandidateTable& cand, CallStore& store);

}  // namespace dravo
