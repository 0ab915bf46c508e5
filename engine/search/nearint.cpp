// Candidate enumeration around one real vector (NEARINT) and the check of each candidate
// (CHECKELEM): rational elements of the other kind within the twin-index and obliquity limits
// of the region, appended to the candidate table.
#include <algorithm>
#include <cmath>
#include <string>

#include "lattice/lattice.h"
#include "search/checkelem.h"
#include "search/nearint_scratch.h"
#include "search/search.h"
#include "search/search_common.h"
#include "search/triple_set.h"

namespace dravo {

namespace {

using search_detail::nearestInt;
using search_detail::pairTwinIndex;
using search_detail::truncToInt;
using search_detail::TripleSet;

// Error 2: the search outgrew one of its tables; the detail names which, and the least
// capacity at which this limit passes (more may be needed further on), also as the error's
// value of the field "capacity".
[[noreturn]] void capacityExceeded(const SearchLimits& run, const std::string& what,
                                   long long needed) {
  const std::string n = std::to_string(needed);
  throw Error{2,
              "the search of region " + std::to_string(run.nlambda) + " " + what +
                  "; rerun with --capacity " + n + " or more (or lower NMAX or OMEGA2)",
              0, "capacity", n};
}

// The least capacity whose limit, `base` times it, holds `count` entries.
long long capacityFor(long long count, int base) { return (count + base - 1) / base; }

bool isZero(const Triple& t) { return t[0] == 0 && t[1] == 0 && t[2] == 0; }

// Obliquity of the pair (plane p, direction d) in radians, folded into 0..PI/2; nv is the
// normal of p in direct-basis components.
float obliquity(const CellMetrics& cell, const SearchLimits& run, const Triple& p, const Triple& d,
                Vec3 nv) {
  const Vec3 dr = toReal(d);
  if (run.kind == ElementKind::Plane) {
    // The analysed element is the plane: the angle of the candidate direction with its normal.
    float phi = ANGCAL(cell.gprim, dr, nv);
    if (phi > PI * 0.5f) {
      for (float& v : nv) v = -v;
      phi = ANGCAL(cell.gprim, dr, nv);
    }
    return phi;
  }
  // The analysed element is the direction: the cosine from N and the two lengths.
  // 64-bit products: primitive indices of R lattices reach about 4000 and trial components
  // 2^20, so a 32-bit sum could overflow.
  const long long x = static_cast<long long>(p[0]) * d[0] + static_cast<long long>(p[1]) * d[1] +
                      static_cast<long long>(p[2]) * d[2];
  const float t = SCALPR(cell.gprim, dr, dr);
  const Vec3 pr = toReal(p);
  const float s = SCALPR(cell.grprim, pr, pr);
  float cosine = static_cast<float>(x) / std::sqrt(std::abs(t * s));
  if (std::abs(cosine) > 1.f) cosine = std::round(cosine);  // rounding past +-1
  float phi = std::acos(cosine);
  if (phi > PI * 0.5f) phi = PI - phi;
  // Below 0.05 degree the obliquity is exactly 0 when the scaled normal of the plane is the
  // direction itself; the scale is its smallest component within EPS..1000.
  if (RADDEG * phi < 0.05f) {
    float mu = 1000.f;
    for (float v : nv)
      if (v > EPS && v < 1000.f && v < mu) mu = v;
    const float r = 1.f / mu;
    bool same = true;
    for (int k = 0; k < 3; ++k)
      if (truncToInt(nv[k] * r) != d[k]) same = false;
    if (same) phi = 0.f;
  }
  return phi;
}

}  // namespace

bool CHECKELEM(const CellMetrics& cell, const SearchLimits& run, const Triple& c, const Triple& e,
               const CandidateTable& cand, CallStore& store) {
  // Step 1.
  if (isZero(c)) return false;
  // Step 2: plane first, direction second.
  const Triple& p = run.kind == ElementKind::Axis ? c : e;
  const Triple& d = run.kind == ElementKind::Axis ? e : c;
  const TwinIndex ti = TWINDEX(p, d);
  // Steps 3 and 4.
  const Vec3 nv = NORMALS(cell.gprim, cell.grprim, p, false);
  const float phi = obliquity(cell, run, p, d, nv);
  // Step 5: an obliquity equal to OMEGA2 passes; one that is not a number does not.
  if (!(RADDEG * phi <= run.omega2)) return false;
  // Step 6: already in the candidate table.
  const int ncand = std::min(cand.ncand, cand.size());
  for (int j = 0; j < ncand; ++j)
    if (cand.candp[j] == c) return false;
  // Step 7.
  const long long room = static_cast<long long>(MAXSTORE) * run.capacity;
  if (store.istore >= room || store.istore >= static_cast<int>(store.entry.size()))
    capacityExceeded(run,
                     "found more candidates in one grid than it can store (" +
                         std::to_string(room) + ")",
                     capacityFor(store.istore + 1, MAXSTORE));
  StoredCandidate& s = store.entry[store.istore++];
  s.cand = toReal(c);
  s.obl = phi;
  s.n = ti.n;
  s.idx = ti.idx;
  return true;
}

namespace search_detail {

namespace {

// Step 7 for a reduced triple met for the first time.
void keepIfWithinRegion(const Triple& t, int idx, const SearchLimits& run,
                        std::vector<Triple>& expl) {
  if (idx == 0 || idx > run.nlambda) return;
  const long long limit = static_cast<long long>(MAXEXPLORED) * run.capacity;
  if (static_cast<long long>(expl.size()) >= limit)
    capacityExceeded(run, "met more than " + std::to_string(limit) + " lattice elements",
                     capacityFor(limit + 1, MAXEXPLORED));
  expl.push_back(t);
}

// Steps 8 to 13: the explored triples from entry iend0 - 1 on checked and stored.
void storeCandidates(const CellMetrics& cell, const SearchLimits& run, const Triple& e,
                     CandidateTable& cand, const std::vector<Triple>& expl, std::size_t iend0,
                     NearintScratch& scratch);

}  // namespace

void nearintReplay(const CellMetrics& cell, const SearchLimits& run, const Triple& e,
                   CandidateTable& cand, std::vector<Triple>& expl, NearintScratch& scratch,
                   const std::vector<MetTriple>& met, std::size_t begin, std::size_t end) {
  const std::size_t iend0 = expl.size();
  for (std::size_t i = begin; i < end; ++i) keepIfWithinRegion(met[i].t, met[i].idx, run, expl);
  storeCandidates(cell, run, e, cand, expl, iend0, scratch);
}

void nearintWithScratch(const CellMetrics& cell, const SearchLimits& run, const Vec3& y,
                        const Triple& e, CandidateTable& cand, std::vector<Triple>& expl,
                        NearintScratch& scratch, std::vector<MetTriple>* record) {
  const std::size_t iend0 = expl.size();
  // Steps 1, 4 and 5: a triple is skipped when it is in SEEN (this call) or in EXPL. The set
  // `met` of the search answers that question: it holds EXPL, every triple seen in this call,
  // and besides the triples that earlier calls of the search saw and rejected for their twin
  // index; with the same element and limit they would be rejected again, so skipping them
  // leaves EXPL as the two lists leave it.
  TripleSet& met = scratch.met;

  // Steps 3 to 7 for one rounded triple.
  auto examine = [&](Triple t) {
    if (met.contains(t)) return;  // a reduced triple met before: its own reduction
    REDUCTION(t);
    if (!met.insert(t)) return;  // already seen or explored; otherwise now seen
    const int n = pairTwinIndex(t, e, run.kind).idx;
    if (record) record->push_back({t, n});
    keepIfWithinRegion(t, n, run, expl);
  };
  // Step 2: offsets -1.5 .. 1.5 in steps of 0.5, t1 outer, t3 inner. Component k of a grid
  // point depends only on k and its own offset, so the 3 x 7 roundings are made once, with the
  // same single-precision operations, instead of at each of the 343 points.
  constexpr int NOFF = 7;
  int ra[3][NOFF], rb[3][NOFF];
  bool usable[3][NOFF];
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < NOFF; ++i) {
      const float xk = y[k] + static_cast<float>(5 * i - 15) * 0.1f;
      // A point beyond the index range of the engine is no lattice element to look at.
      usable[k][i] = search_detail::representable(2.f * xk);
      ra[k][i] = nearestInt(xk);
      rb[k][i] = nearestInt(2.f * xk);
    }
  }
  // The rounded triple repeats at neighbouring points, and a repeat is already seen or explored
  // (its reduced form is in `met`): it is skipped without reducing it again. Each component
  // grows with its offset, so its roundings form runs of equal values, and the points with one
  // rounded triple are the product of three runs (cut to the usable points): it is examined
  // first where every component is at the first usable offset of its run.
  bool runStart[3][NOFF];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < NOFF; ++i)
      runStart[k][i] = i == 0 || !usable[k][i - 1] || ra[k][i] != ra[k][i - 1];
  for (int i1 = 0; i1 < NOFF; ++i1) {
    for (int i2 = 0; i2 < NOFF; ++i2) {
      for (int i3 = 0; i3 < NOFF; ++i3) {
        if (!usable[0][i1] || !usable[1][i2] || !usable[2][i3]) continue;
        const Triple a{ra[0][i1], ra[1][i2], ra[2][i3]};
        if (isZero(a)) continue;  // b is not examined either
        if (runStart[0][i1] && runStart[1][i2] && runStart[2][i3]) examine(a);
        examine(Triple{rb[0][i1], rb[1][i2], rb[2][i3]});
      }
    }
  }

  storeCandidates(cell, run, e, cand, expl, iend0, scratch);
}

namespace {

void storeCandidates(const CellMetrics& cell, const SearchLimits& run, const Triple& e,
                     CandidateTable& cand, const std::vector<Triple>& expl, std::size_t iend0,
                     NearintScratch& scratch) {
  // Step 8.
  CallStore& store = scratch.store;
  store.istore = 0;
  if (iend0 == 0 && expl.empty()) return;
  // Step 9: from the last entry of the previous call on (it is checked once more; the
  // duplicate test keeps it from being stored twice).
  const std::size_t start = iend0 == 0 ? 0 : iend0 - 1;
  for (std::size_t k = start; k < expl.size(); ++k)
    CHECKELEM(cell, run, expl[k], e, cand, store);
  // Step 10: the table never holds more than 500 entries times the capacity.
  const long long limit = static_cast<long long>(MAXCAND) * run.capacity;
  const long long wanted = static_cast<long long>(cand.ncand) + store.istore;
  if (wanted >= limit + 1)
    capacityExceeded(run, "found more than " + std::to_string(limit) + " candidates",
                     capacityFor(wanted, MAXCAND));
  cand.reserveEntries(static_cast<int>(wanted));
  // Step 11: the stored reals are whole numbers; rounding them off 0.1 outwards returns them.
  for (int j = 0; j < store.istore; ++j) {
    const StoredCandidate& s = store.entry[j];
    const int dst = cand.ncand + j;
    for (int k = 0; k < 3; ++k) {
      const float v = s.cand[k];
      cand.candp[dst][k] = nearestInt(v >= 0.f ? v + 0.1f : v - 0.1f);
    }
    cand.ind[dst] = {s.n, s.idx};
    cand.obl[dst] = s.obl;
  }
  cand.ncand += store.istore;
  // Step 13: conventional indices of every entry; planes are reduced, directions keep the
  // factor 2 or 3 of the centring. The entries of earlier calls of this search hold theirs
  // already (the table only grows during a search).
  for (int j = std::min(scratch.converted, cand.ncand); j < cand.ncand; ++j) {
    if (run.kind == ElementKind::Axis) {
      TRANSIDX(cand.candp[j], cand.candc[j], run.latt, PLANE_PRIM_TO_CONV);
      REDUCTION(cand.candc[j]);
    } else {
      TRANSIDX(cand.candp[j], cand.candc[j], run.latt, DIRECTION_PRIM_TO_CONV);
    }
  }
  scratch.converted = cand.ncand;
}

}  // namespace
}  // namespace search_detail

void NEARINT(const CellMetrics& cell, const SearchLimits& run, const Vec3& y, const Triple& e,
             CandidateTable& cand, SearchState& search) {
  search_detail::NearintScratch scratch(search.explored);
  search_detail::nearintWithScratch(cell, run, y, e, cand, search.explored, scratch);
}

}  // namespace dravo
