// Rational quasi-normal search (ININTR): from the real normal of the analysed element to the
// vectors around which NEARINT enumerates the rational elements of the other kind.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "lattice/lattice.h"
#include "search/inintr_steps.h"
#include "search/nearint_scratch.h"
#include "search/search.h"
#include "search/search_common.h"

namespace dravo {
namespace search_detail {

Vec3 scaleNormal(const Vec3& x) {
  // Step 2: the smallest absolute component above 0.00001 that is not below m/199 and below
  // 1000; 1000 when there is none.
  const float m = std::max({std::abs(x[0]), std::abs(x[1]), std::abs(x[2])});
  float d = 1000.f;
  for (float xk : x) {
    const float ak = std::abs(xk);
    if (ak > 0.00001f && ak < d && m / ak <= 199.f) d = ak;
  }
  const float r = 1.f / d;  // multiplied by the reciprocal, as the digits of the search expect
  return {x[0] * r, x[1] * r, x[2] * r};
}

namespace {

// Twin index of the rounding R_k = trunc(y_k + 0.9) with e; a vector whose components cannot
// be indices counts as over every limit.
int estimateIndex(const Vec3& y, const Triple& e, ElementKind kind, bool reduce) {
  Triple r{};
  for (int k = 0; k < 3; ++k) {
    const float v = y[k] + 0.9f;
    if (!representable(v)) return INT_MAX;
    r[k] = truncToInt(v);
  }
  if (reduce) REDUCTION(r);
  return pairTwinIndex(r, e, kind).idx;
}

}  // namespace

void refineByMultipliers(Vec3& y, const Triple& e, ElementKind kind, int nlambda) {
  const int limit = 6 * nlambda;
  // Steps 3 and 4: a first estimate already over the limit keeps the scaled vector.
  if (estimateIndex(y, e, kind, true) > limit) return;

  // Step 5, bounded: after MAXREFINEPASSES passes the current vector is kept.
  for (int pass = 0; pass < MAXREFINEPASSES; ++pass) {
    const Vec3 ys = y;
    // 5.2: multiplier of each component from its fractional part.
    float mu[3];
    for (int k = 0; k < 3; ++k) {
      const float a = std::abs(y[k]);
      const float f = a - std::trunc(a);
      if (f < EPS)
        mu[k] = 1.f;
      else if (f > 0.1f && f < 0.9f)
        mu[k] = 1.f / f;
      else
        mu[k] = 1.f;
    }
    // 5.3: every fractional part negligible or out of 0.1..0.9.
    if (mu[0] == 1.f && mu[1] == 1.f && mu[2] == 1.f) return;
    // 5.4: negligible components stay as they are.
    const float mumax = std::max({mu[0], mu[1], mu[2]});
    for (float& yk : y)
      if (std::abs(yk) > EPS) yk = yk * mumax;
    // 5.5: signed test, so that large negative components do not count.
    if (y[0] > 99.f || y[1] > 99.f || y[2] > 99.f)
      for (float& yk : y) yk = yk * 0.1f;
    // 5.6 and 5.7: no reduction here; over the limit, the previous vector is kept.
    if (estimateIndex(y, e, kind, false) > limit) {
      y = ys;
      return;
    }
  }
}

int leadingComponent(const Vec3& x) {
  const float a1 = std::abs(x[0]), a2 = std::abs(x[1]), a3 = std::abs(x[2]);
  if (a3 > std::max(a1, a2)) return 2;
  if (a2 > a1) return 1;
  return 0;  // ties go to the earlier component
}

bool nextSubmultiple(Vec3& y, int j) {
  const float c = y[j];
  // A leading component that is not a finite number would never pass below 0.9.
  if (!std::isfinite(c)) return false;
  const float div = 1.f + 1.f / std::abs(c);
  if (std::abs(c) / div < 0.9f) return false;
  const float r = 1.f / div;
  for (float& yk : y) yk = yk * r;
  return true;
}

}  // namespace search_detail

void ININTR(const CellMetrics& cell, const SearchLimits& run, const Vec3& x, const Triple& e,
            CandidateTable& cand, SearchState& search) {
  using namespace search_detail;
  // Step 1: the NEARINT calls of this search share one explored list.
  search.explored.clear();

  Vec3 y = scaleNormal(x);
  refineByMultipliers(y, e, run.kind, run.nlambda);
  const int j = leadingComponent(x);  // from the caller's normal, not from y

  // The same vector, leading component and element give the same enumeration: filter the
  // record of the last search instead of enumerating again. (Bitwise comparison of the vector:
  // it is the exact sequence of vectors that must repeat.)
  EnumerationRecord& rec = search.record;
  const bool replay = rec.complete && std::memcmp(&rec.y, &y, sizeof y) == 0 &&
                      rec.leading == j && rec.e == e && rec.kind == run.kind;
  if (replay) {
    NearintScratch scratch;
    std::size_t begin = 0;
    for (const std::size_t end : rec.callEnd) {
      nearintReplay(cell, run, e, cand, search.explored, scratch, rec.met, begin, end);
      begin = end;
    }
    return;
  }
  rec.complete = false;
  rec.y = y;
  rec.leading = j;
  rec.e = e;
  rec.kind = run.kind;
  rec.met.clear();
  rec.callEnd.clear();

  // Step 7: y and its submultiples, bounded by MAXSUBMULTIPLES.
  NearintScratch scratch(search.explored);
  for (int pass = 0; pass < MAXSUBMULTIPLES; ++pass) {
    nearintWithScratch(cell, run, y, e, cand, search.explored, scratch, &rec.met);
    rec.callEnd.push_back(rec.met.size());
    if (!nextSubmultiple(y, j)) break;
  }
  rec.complete = true;  // not reached when a capacity stop ends the search
}

}  // namespace dravo
