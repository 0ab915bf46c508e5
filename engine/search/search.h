// Twin element search: the rational quasi-normal search, the candidate enumeration and checks,
// the in-plane directions of a plane, and the ordering and pruning of candidates and pairs.
#pragma once

#include "core/types.h"

namespace dravo {

// What a quasi-normal search reads of the run and of the region being explored.
struct SearchLimits {
  ElementKind kind = ElementKind::Plane;  // of the analysed element
  int latt = 1;        // lattice code of the analysis (conventional indices of the candidates)
  int nlambda = 0;     // twin-index limit n of the region
  float omega2 = 0;    // upper obliquity bound, degrees
  int capacity = 1;    // the search capacity (MAXCAPACITY): the factor of its limits
};

// Rational quasi-normal search for the element E (primitive-cell indices) with real normal X.
// Reads cell.gprim / cell.grprim; resets and fills `search.explored`; appends to `cand` (the
// caller sets cand.ncand = 0 before). A capacity overflow throws Error{2}, whose field
// "capacity" holds the least capacity that passes that limit.
void ININTR(const CellMetrics& cell, const SearchLimits& run, const Vec3& x, const Triple& e,
            CandidateTable& cand, SearchState& search);

// One enumeration around the real vector y (called by ININTR).
void NEARINT(const CellMetrics& cell, const SearchLimits& run, const Vec3& y, const Triple& e,
             CandidateTable& cand, SearchState& search);

// The two shortest lattice directions in the plane hkl, measured with metric m, into inplane.
// With shortOnly, ang = sqrt of the mesh area and per1/per2 are not written.
void INPDIR(const Mat3& m, float& ang, float& per1, float& per2, const Triple& hkl,
            bool shortOnly, InPlane& inplane);

// Candidate ordering and elimination.
void ORDCAN(CandidateTable& cand, int n);
struct MinObl {
  float oblmin;  // radians
  int imin;      // candidate number (from 1)
  int iobl;      // candidate number (from 1)
  int indmin;
};
MinObl MININOB(CandidateTable& cand, float omegaDeg, int nlim, int& count, bool findOnly);
void ELIMIN(CandidateTable& cand, int newCount);
void ORDER(PairTable& pairs, int n);

}  // namespace dravo
