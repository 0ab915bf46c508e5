// Candidate enumeration and checks: the explored list against an independent model of the
// enumeration, the candidate checks, the conventional indices and the three capacity stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "lattice/lattice.h"
#include "search/checkelem.h"
#include "search/search.h"
#include "search_test_support.h"

namespace dravo {
namespace {

// Coprime form: a single non-zero index becomes +1 in its place, otherwise the gcd is divided
// out with the signs kept.
Triple reduced(Triple t) {
  const int nonzero = (t[0] != 0) + (t[1] != 0) + (t[2] != 0);
  if (nonzero <= 1) {
    if (t[1] == 0 && t[2] == 0) return {1, 0, 0};
    return t[1] != 0 ? Triple{0, 1, 0} : Triple{0, 0, 1};
  }
  const int g = std::gcd(std::gcd(std::abs(t[0]), std::abs(t[1])), std::abs(t[2]));
  return {t[0] / g, t[1] / g, t[2] / g};
}

int dot(const Triple& a, const Triple& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The explored list one enumeration around y builds from empty, modelled directly on the rules
// of the grid: offsets -1.5 .. 1.5 by 0.5, rounded and doubled triple, both reduced, the first
// occurrence kept when its twin index is 1 .. nlambda.
std::vector<Triple> modelExplored(const Vec3& y, const Triple& e, int nlambda, bool skipZero) {
  const float offsets[] = {-1.5f, -1.f, -0.5f, 0.f, 0.5f, 1.f, 1.5f};
  std::vector<Triple> seen, expl;
  for (float t1 : offsets)
    for (float t2 : offsets)
      for (float t3 : offsets) {
        const float x[3] = {y[0] + t1, y[1] + t2, y[2] + t3};
        Triple a, b;
        for (int k = 0; k < 3; ++k) {
          a[k] = static_cast<int>(std::round(x[k]));
          b[k] = static_cast<int>(std::round(2.f * x[k]));
        }
        if (skipZero && a == Triple{0, 0, 0}) continue;
        for (const Triple& t : {a, b}) {
          const Triple c = reduced(t);
          if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
          seen.push_back(c);
          const int n = std::abs(dot(c, e));
          const int idx = n % 2 != 0 ? n : n / 2;
          if (idx >= 1 && idx <= nlambda) expl.push_back(c);
        }
      }
  return expl;
}

SearchLimits params(int ikind, int nlambda, float omega2, int latt = 1) {
  SearchLimits run;
  run.kind = elementKindOf(ikind);
  run.nlambda = nlambda;
  run.omega2 = omega2;
  run.latt = latt;
  return run;
}

TEST(Nearint, ExploredListFollowsTheGridOrder) {
  struct Case {
    Vec3 y;
    Triple e;
    int ikind, nlambda;
  };
  const Case cases[] = {
      {{0.2f, 0.3f, 0.1f}, {1, 1, 1}, 0, 100},
      {{2.3f, -1.7f, 4.1f}, {1, 2, -1}, 1, 6},
      {{0.f, 3.2f, 1.6f}, {0, 3, 1}, 0, 20},
  };
  const test::TestCell cell = test::makeCell(5.476, 5.476, 4.427, 90, 90, 90);
  for (const Case& c : cases) {
    CandidateTable cand;
    SearchState search;
    test::CapturedOutput o;
    NEARINT(cell.metrics, params(c.ikind, c.nlambda, 6.f), c.y, c.e, cand, search);
    EXPECT_EQ(search.explored, modelExplored(c.y, c.e, c.nlambda, true)) << c.y[0];
  }
}

TEST(Nearint, GridPointsRoundingToZeroAreSkippedWithTheirDoubledTriple) {
  // The first grid points round to (0 0 0): skipped, the doubled triple (-1 0 -1) included.
  const Vec3 y{1.2f, 1.3f, 1.1f};
  const Triple e{1, 1, 1};
  // The skip makes a difference here.
  ASSERT_NE(modelExplored(y, e, 100, true), modelExplored(y, e, 100, false));
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  CandidateTable cand;
  SearchState search;
  test::CapturedOutput o;
  NEARINT(cell.metrics, params(0, 100, 90.f), y, e, cand, search);
  EXPECT_EQ(search.explored, modelExplored(y, e, 100, true));
}

TEST(Nearint, ListsHoldNoRepeatsNoZeroIndexAndSingleIndicesAsOne) {
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  CandidateTable cand;
  SearchState search;
  test::CapturedOutput o;
  const Triple e{1, 0, 0};
  NEARINT(cell.metrics, params(0, 50, 90.f), {0.4f, 0.f, 0.f}, e, cand, search);
  const auto& ex = search.explored;
  for (std::size_t i = 0; i < ex.size(); ++i) {
    EXPECT_GE(std::abs(dot(ex[i], e)), 1);  // twin index 0 (direction in the plane) rejected
    for (std::size_t j = i + 1; j < ex.size(); ++j) EXPECT_NE(ex[i], ex[j]);
  }
  // (-2 0 0), (-1 0 0), (1 0 0), (2 0 0) ... are all examined as (1 0 0), kept once.
  EXPECT_EQ(std::count(ex.begin(), ex.end(), Triple{1, 0, 0}), 1);
  EXPECT_EQ(std::count(ex.begin(), ex.end(), Triple{-1, 0, 0}), 0);
}

TEST(Nearint, CandidatesAreTheExploredOnesWithinTheObliquityLimit) {
  const test::TestCell cell = test::makeCell(5.476, 5.476, 4.427, 90, 90, 90);
  const Triple e{0, 3, 1};
  const Vec3 y{0.f, 3.2f, 1.6f};
  const float omega2 = 22.f;
  CandidateTable cand;
  SearchState search;
  test::CapturedOutput o;
  NEARINT(cell.metrics, params(0, 20, omega2), y, e, cand, search);
  std::vector<Triple> expected;
  for (const Triple& d : search.explored) {
    const double phi = test::obliquityDeg(cell, e, d);
    ASSERT_GT(std::abs(phi - omega2), 0.01) << "no candidate at the limit in this case";
    if (phi <= omega2) expected.push_back(d);
  }
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(cand.ncand, static_cast<int>(expected.size()));
  for (int i = 0; i < cand.ncand; ++i) {
    EXPECT_EQ(cand.candp[i], expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(cand.candc[i], cand.candp[i]);  // primitive lattice
    const int n = std::abs(dot(e, cand.candp[i]));
    EXPECT_EQ(cand.ind[i][0], n);
    EXPECT_EQ(cand.ind[i][1], n % 2 != 0 ? n : n / 2);
    EXPECT_NEAR(cand.obl[i] * 180.0 / 3.14159265358979, test::obliquityDeg(cell, e, cand.candp[i]),
                0.01);
  }
}

TEST(Nearint, ATripleAndItsNegativeAreBothCandidates) {
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  CandidateTable cand;
  SearchState search;
  test::CapturedOutput o;
  NEARINT(cell.metrics, params(0, 1, 50.f), {0.f, 0.f, 1.f}, {0, 0, 1}, cand, search);
  auto has = [&](const Triple& t) {
    return std::find(cand.candp.begin(), cand.candp.begin() + cand.ncand, t) !=
           cand.candp.begin() + cand.ncand;
  };
  EXPECT_TRUE(has({1, 0, 1}));
  EXPECT_TRUE(has({-1, 0, -1}));
}

TEST(Nearint, ASecondCallStoresNothingTwice) {
  // Everything passes the obliquity test (90 degrees), so the last explored entry of the first
  // call, checked once more by the second, is in the table already.
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  const SearchLimits run = params(0, 3, 90.f);
  CandidateTable cand;
  SearchState search;
  test::CapturedOutput o;
  NEARINT(cell.metrics, run, {0.f, 1.f, 2.f}, {1, 1, 1}, cand, search);
  const int first = cand.ncand;
  const std::size_t explored = search.explored.size();
  ASSERT_EQ(first, static_cast<int>(explored));
  NEARINT(cell.metrics, run, {0.f, 1.f, 2.f}, {1, 1, 1}, cand, search);
  EXPECT_EQ(cand.ncand, first);
  EXPECT_EQ(search.explored.size(), explored);
  // A shifted vector adds new entries, none twice.
  NEARINT(cell.metrics, run, {1.f, 1.f, 2.f}, {1, 1, 1}, cand, search);
  EXPECT_GT(cand.ncand, first);
  for (int i = 0; i < cand.ncand; ++i)
    for (int j = i + 1; j < cand.ncand; ++j) EXPECT_NE(cand.candp[i], cand.candp[j]);
}

TEST(Nearint, ConventionalIndicesOfCandidates) {
  // Body-centred lattice: the primitive direction [1 1 0] is [0 0 2] in the conventional cell,
  // not reduced. Planes are reduced after the transformation.
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  CandidateTable cand;
  SearchState search;
  test::CapturedOutput o;
  NEARINT(cell.metrics, params(0, 1, 1.f, 2), {1.f, 1.f, 0.f}, {1, 1, 0}, cand, search);
  // [1 1 0] and its negative, both at obliquity 0.
  ASSERT_EQ(cand.ncand, 2);
  for (int i = 0; i < 2; ++i) {
    const int s = cand.candp[i][0];
    EXPECT_EQ(cand.candp[i], (Triple{s, s, 0}));
    EXPECT_EQ(cand.candc[i], (Triple{0, 0, 2 * s}));
  }

  for (int i = 0; i < cand.ncand; ++i) {
    Triple conv;
    TRANSIDX(cand.candp[i], conv, 2, 4);
    EXPECT_EQ(cand.candc[i], conv);
  }
  CandidateTable planes;
  SearchState search2;
  NEARINT(cell.metrics, params(1, 4, 20.f, 2), {1.f, 1.f, 0.f}, {1, 1, 0}, planes, search2);
  ASSERT_GT(planes.ncand, 0);
  for (int i = 0; i < planes.ncand; ++i) {
    Triple conv;
    TRANSIDX(planes.candp[i], conv, 2, 1);
    REDUCTION(conv);
    EXPECT_EQ(planes.candc[i], conv);
  }
}

// ---- CHECKELEM ---------------------------------------------------------------------------

TEST(Checkelem, ObliquityEqualToTheLimitPasses) {
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  SearchLimits run = params(0, 5, 90.f);
  test::CapturedOutput o;
  CandidateTable cand;
  CallStore store;
  ASSERT_TRUE(CHECKELEM(cell.metrics, run, {1, 0, 1}, {0, 0, 1}, cand, store));
  const float phi = store.entry[0].obl;
  EXPECT_NEAR(phi, 0.7853982f, 1e-6f);
  EXPECT_EQ(store.entry[0].n, 1);
  EXPECT_EQ(store.entry[0].idx, 1);

  run.omega2 = RADDEG * phi;
  store.istore = 0;
  EXPECT_TRUE(CHECKELEM(cell.metrics, run, {1, 0, 1}, {0, 0, 1}, cand, store));
  run.omega2 = std::nextafter(RADDEG * phi, 0.f);
  store.istore = 0;
  EXPECT_FALSE(CHECKELEM(cell.metrics, run, {1, 0, 1}, {0, 0, 1}, cand, store));
  EXPECT_EQ(store.istore, 0);
}

TEST(Checkelem, ObliquityIsFoldedBelowNinetyDegrees) {
  const test::TestCell cell = test::makeCell(4.1, 5.3, 6.2, 80, 100, 95);
  test::CapturedOutput o;
  CandidateTable cand;
  for (int ikind : {0, 1}) {
    for (const Triple& c : {Triple{1, -2, 1}, Triple{-1, 2, -1}, Triple{2, 1, -3}}) {
      CallStore store;
      const Triple e{1, 1, 0};
      ASSERT_TRUE(CHECKELEM(cell.metrics, params(ikind, 50, 90.f), c, e, cand, store));
      const Triple& p = ikind != 0 ? c : e;
      const Triple& d = ikind != 0 ? e : c;
      EXPECT_NEAR(store.entry[0].obl * 180.0 / 3.14159265358979, test::obliquityDeg(cell, p, d),
                  0.01);
    }
  }
}

TEST(Checkelem, CandidateAlreadyInTheTableIsRejected) {
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  test::CapturedOutput o;
  CandidateTable cand;
  cand.ncand = 2;
  cand.candp[1] = {0, 0, 1};
  CallStore store;
  EXPECT_FALSE(CHECKELEM(cell.metrics, params(0, 5, 10.f), {0, 0, 1}, {0, 0, 1}, cand, store));
  EXPECT_FALSE(CHECKELEM(cell.metrics, params(0, 5, 10.f), {0, 0, 0}, {0, 0, 1}, cand, store));
  EXPECT_EQ(store.istore, 0);
}

TEST(Checkelem, CosineRoundedPastOneGivesZeroObliquity) {
  // Cubic cells whose single-precision G11 x G*11 falls below 1, so that the cosine of the axis
  // [1 0 0] with the plane (1 0 0) comes out above 1.
  test::CapturedOutput o;
  CandidateTable cand;
  int exercised = 0;
  for (int k = 101; k <= 400; ++k) {
    const double a = k * 0.01;
    const test::TestCell cell = test::makeCell(a, a, a, 90, 90, 90);
    const float t = cell.metrics.gprim[0], s = cell.metrics.grprim[0];
    if (!(1.f / std::sqrt(std::abs(t * s)) > 1.f)) continue;
    ++exercised;
    CallStore store;
    ASSERT_TRUE(CHECKELEM(cell.metrics, params(1, 5, 1.f), {1, 0, 0}, {1, 0, 0}, cand, store));
    EXPECT_EQ(store.entry[0].obl, 0.f) << a;
  }
  EXPECT_GT(exercised, 0);
}

TEST(Checkelem, AxisNormalToItsPlaneHasObliquityBelowTheZeroThreshold) {
  // Whatever the rounding, [1 1 1] and (1 1 1) of a cubic cell are found perpendicular.
  test::CapturedOutput o;
  CandidateTable cand;
  for (double a : {0.5, 0.9, 1.0, 1.7, 3.3, 7.77}) {
    const test::TestCell cell = test::makeCell(a, a, a, 90, 90, 90);
    CallStore store;
    ASSERT_TRUE(CHECKELEM(cell.metrics, params(1, 5, 1.f), {1, 1, 1}, {1, 1, 1}, cand, store));
    EXPECT_LT(RADDEG * store.entry[0].obl, 0.05f) << a;
    EXPECT_EQ(store.entry[0].n, 3);
  }
}

// ---- Capacity stops (error 2) -------------------------------------------------------------

// The search itself writes nothing: error 2 is a value the run driver reports.
bool wroteNothing(const test::CapturedOutput& o) {
  return o.console.str().empty() && o.report.str().empty();
}

// Runs f and returns the error 2 it threw: its field "capacity" holds the least capacity that
// passes the limit met ("" when f threw no error 2).
template <typename F>
std::string capacityStop(F f) {
  try {
    f();
  } catch (const Error& e) {
    if (e.number == 2 && e.field == "capacity") return e.value;
  }
  return "";
}
template <typename F>
bool throwsError2(F f) {
  return !capacityStop(f).empty();
}

SearchLimits withCapacity(SearchLimits run, int capacity) {
  run.capacity = capacity;
  return run;
}

// Every limit is its customary value times the capacity.
TEST(NearintCapacity, ExploredListFull) {
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  for (const int capacity : {1, 3}) {
    SCOPED_TRACE(capacity);
    SearchState search;
    for (int i = 0; i < MAXEXPLORED * capacity; ++i) search.explored.push_back({1000 + i, 1, 0});
    CandidateTable cand;
    test::CapturedOutput o;
    EXPECT_EQ(capacityStop([&] {
                NEARINT(cell.metrics, withCapacity(params(0, 1, 1.f), capacity), {0.f, 0.f, 1.f},
                        {0, 0, 1}, cand, search);
              }),
              std::to_string(capacity + 1));
    EXPECT_TRUE(wroteNothing(o));
    EXPECT_EQ(cand.ncand, 0);
    EXPECT_EQ(static_cast<int>(search.explored.size()), MAXEXPLORED * capacity);
  }
}

// A table with n dummy entries that no search around (0 0 1) finds.
CandidateTable filledTable(int n) {
  CandidateTable cand;
  cand.reserveEntries(n);
  for (int i = 0; i < n; ++i) {
    cand.candp[i] = {900 + i, 7, 1};
    cand.ind[i] = {1, 1};
    cand.obl[i] = 0.01f;
  }
  cand.ncand = n;
  return cand;
}

TEST(NearintCapacity, CandidateTableFull) {
  // Around (0 0 1) of the plane (0 0 1) only [0 0 1] itself is within 1 degree.
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  for (const int capacity : {1, 2}) {
    SCOPED_TRACE(capacity);
    const int full = MAXCAND * capacity;
    const SearchLimits run = withCapacity(params(0, 1, 1.f), capacity);
    {
      CandidateTable cand = filledTable(full - 1);
      SearchState search;
      test::CapturedOutput o;
      NEARINT(cell.metrics, run, {0.f, 0.f, 1.f}, {0, 0, 1}, cand, search);
      EXPECT_EQ(cand.ncand, full);
      EXPECT_EQ(cand.candp[full - 1], (Triple{0, 0, 1}));
      EXPECT_TRUE(wroteNothing(o));
    }
    {
      CandidateTable cand = filledTable(full);
      SearchState search;
      test::CapturedOutput o;
      EXPECT_EQ(capacityStop([&] {
                  NEARINT(cell.metrics, run, {0.f, 0.f, 1.f}, {0, 0, 1}, cand, search);
                }),
                std::to_string(capacity + 1));
      EXPECT_TRUE(wroteNothing(o));
      EXPECT_EQ(cand.ncand, full);
      EXPECT_EQ(cand.candp[full - 1], (Triple{900 + full - 1, 7, 1}));
    }
  }
}

TEST(NearintCapacity, CallStoreFull) {
  // With no effective limits every distinct triple around a long vector passes: more than the
  // 343 places of the call store. The two triples of each of its 343 grid points fit a
  // capacity of 2.
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  CandidateTable cand;
  SearchState search;
  test::CapturedOutput o;
  try {
    NEARINT(cell.metrics, params(0, 100000, 90.f), {10.3f, 20.7f, 30.1f}, {1, 1, 1}, cand, search);
    FAIL() << "no stop";
  } catch (const Error& e) {
    EXPECT_EQ(e.number, 2);  // the search capacity exceeded
    EXPECT_EQ(e.message,
              "the search of region 100000 found more candidates in one grid than it can store "
              "(343); rerun with --capacity 2 or more (or lower NMAX or OMEGA2)");
  }
  EXPECT_GT(search.explored.size(), static_cast<std::size_t>(MAXSTORE));
  EXPECT_TRUE(wroteNothing(o));
  EXPECT_EQ(cand.ncand, 0);

  CandidateTable twice;
  SearchState again;
  NEARINT(cell.metrics, withCapacity(params(0, 100000, 90.f), 2), {10.3f, 20.7f, 30.1f},
          {1, 1, 1}, twice, again);
  EXPECT_GT(twice.ncand, MAXSTORE);
}

TEST(CheckelemCapacity, StoreHoldsExactlyItsPlaces) {
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  CandidateTable cand;
  CallStore store;
  store.istore = MAXSTORE - 1;
  test::CapturedOutput o;
  EXPECT_TRUE(CHECKELEM(cell.metrics, params(0, 5, 10.f), {0, 0, 1}, {0, 0, 1}, cand, store));
  EXPECT_EQ(store.istore, MAXSTORE);
  EXPECT_TRUE(throwsError2(
      [&] { CHECKELEM(cell.metrics, params(0, 5, 10.f), {0, 0, 1}, {0, 0, 1}, cand, store); }));
  EXPECT_TRUE(wroteNothing(o));
}

}  // namespace
}  // namespace dravo
