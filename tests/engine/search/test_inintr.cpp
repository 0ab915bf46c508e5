// Rational quasi-normal search: the scaling of the normal, the refinement by multipliers, the
// leading component and the sequence of submultiples explored, each against hand calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "search/inintr_steps.h"
#include "search/search.h"
#include "search_test_support.h"

namespace dravo {
namespace {

using namespace search_detail;

struct ScaleCase {
  Vec3 x, y;
};

TEST(ScaleNormal, SmallestUsableComponentBecomesOne) {
  const ScaleCase cases[] = {
      {{2.f, 4.f, 6.f}, {1.f, 2.f, 3.f}},
      // 0.001 is not negligible, but 1 / 0.001 > 199: d = 1.
      {{0.001f, 1.f, 0.f}, {0.001f, 1.f, 0.f}},
      {{1.f, 1.5f, 0.f}, {1.f, 1.5f, 0.f}},
      {{0.5f, -0.25f, 0.f}, {2.f, -1.f, 0.f}},
      // Nothing above 0.00001: d = 1000.
      {{0.000004f, 0.f, -0.000008f}, {0.000004f * 0.001f, 0.f, -0.000008f * 0.001f}},
      // Nothing below 1000: d = 1000 as well.
      {{5000.f, 3000.f, 2000.f}, {5.f, 3.f, 2.f}},
  };
  for (const ScaleCase& c : cases) {
    const Vec3 y = scaleNormal(c.x);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(y[k], c.y[k]) << "x = " << c.x[0] << " " << c.x[1];
  }
}

TEST(LeadingComponent, LargestMagnitudeTiesToEarlier) {
  EXPECT_EQ(leadingComponent({0.001f, 1.f, 0.f}), 1);
  EXPECT_EQ(leadingComponent({2.f, 4.f, 6.f}), 2);
  EXPECT_EQ(leadingComponent({1.f, -1.f, 0.5f}), 0);
  EXPECT_EQ(leadingComponent({1.f, -3.f, 3.f}), 1);
  EXPECT_EQ(leadingComponent({-4.f, 1.f, 2.f}), 0);
}

struct RefineCase {
  const char* what;
  Vec3 y;
  Triple e;
  int ikind, nlambda;
  Vec3 expected;
};

TEST(RefineByMultipliers, HandTracedCases) {
  const RefineCase cases[] = {
      {"integral components stop at once", {1.f, 2.f, 3.f}, {1, 0, 0}, 1, 5, {1.f, 2.f, 3.f}},
      {"multiplier 2 of the second component", {1.f, 1.5f, 0.f}, {1, 0, 0}, 1, 1, {2.f, 3.f, 0.f}},
      // (1 2 0).[0 5 0] = 10: index 5 <= 6; (2 3 0) gives 15 > 6: back to the previous vector.
      {"limit reached after a multiplication", {1.f, 1.5f, 0.f}, {0, 5, 0}, 1, 1, {1.f, 1.5f, 0.f}},
      // First estimate (1 2 0).[0 7 0] = 14, index 7 > 6: the scaled vector is explored.
      {"first estimate over the limit", {1.f, 1.5f, 0.f}, {0, 7, 0}, 1, 1, {1.f, 1.5f, 0.f}},
      // -2.0 + 0.9 truncates to -1 (index 2), -4.0 + 0.9 to -3 (index 6): (-4, 3, 0) is kept.
      // Rounding to the nearest integer instead would stop at (-2, 1.5, 0).
      {"negative components round by truncation", {-2.f, 1.5f, 0.f}, {4, 0, 0}, 1, 1,
       {-4.f, 3.f, 0.f}},
      // Candidates are directions: the plane E comes first in the twin index.
      {"planes analysed", {1.f, 1.5f, 0.f}, {1, 0, 0}, 0, 1, {2.f, 3.f, 0.f}},
  };
  for (const RefineCase& c : cases) {
    Vec3 y = c.y;
    refineByMultipliers(y, c.e, c.ikind, c.nlambda);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(y[k], c.expected[k]) << c.what;
  }
}

TEST(RefineByMultipliers, StopsAfterItsPassLimitWhenNothingSettles) {
  // The third component stays 0, so the twin index with [0 0 1] never exceeds any limit; the
  // fractional parts of these components do not settle, and only the pass limit ends the loop.
  Vec3 y{1.0274f, 2.1931f, 0.f};
  refineByMultipliers(y, {0, 0, 1}, 1, 1);
  bool settled = true;
  for (float v : y) {
    ASSERT_TRUE(std::isfinite(v));
    const float f = std::abs(v) - std::trunc(std::abs(v));
    if (f >= EPS && f > 0.1f && f < 0.9f) settled = false;
  }
  EXPECT_FALSE(settled) << y[0] << " " << y[1];
}

// Leading components of the vectors explored from y (the first one included).
std::vector<float> exploredLeading(Vec3 y, int j) {
  std::vector<float> seq;
  for (int pass = 0; pass < MAXSUBMULTIPLES; ++pass) {
    seq.push_back(y[j]);
    if (!nextSubmultiple(y, j)) break;
  }
  return seq;
}

TEST(Submultiples, SequenceOfLeadingComponents) {
  struct Case {
    Vec3 y;
    int j;
    std::vector<float> leading;
  };
  const Case cases[] = {
      {{1.f, 2.f, 3.f}, 2, {3.f, 2.25f, 1.558f, 0.949f}},
      {{1.f, 2.f, 0.f}, 1, {2.f, 1.333f}},
      {{0.001f, 1.f, 0.f}, 1, {1.f}},
      {{0.f, -3.f, 1.f}, 1, {-3.f, -2.25f, -1.558f, -0.949f}},
  };
  for (const Case& c : cases) {
    const std::vector<float> seq = exploredLeading(c.y, c.j);
    ASSERT_EQ(seq.size(), c.leading.size());
    for (std::size_t k = 0; k < seq.size(); ++k) EXPECT_NEAR(seq[k], c.leading[k], 0.001f);
  }
}

TEST(Submultiples, ComponentsShrinkTogether) {
  Vec3 y{1.f, 2.f, 3.f};
  ASSERT_TRUE(nextSubmultiple(y, 2));
  EXPECT_NEAR(y[0], 0.75f, 1e-6f);
  EXPECT_NEAR(y[1], 1.5f, 1e-6f);
}

TEST(Submultiples, EndOnALeadingComponentThatIsNoFiniteNumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float c : {nan, inf, -inf, 0.f}) {
    Vec3 y{1.f, c, 1.f};
    EXPECT_FALSE(nextSubmultiple(y, 1)) << c;
  }
}

TEST(Inintr, ExploresTheRefinedVectorAndItsSubmultiples) {
  // X = (2, 4, 6) for the plane (1 2 3) of a cubic cell: four enumerations around
  // (1, 2, 3) x 1, 0.75, 0.519, 0.316. The search must leave exactly what these four
  // enumerations leave, in this order.
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  SearchLimits run;
  run.ikind = 0;
  run.latt = 1;
  run.nlambda = 20;
  run.omega2 = 6.f;
  const Triple e{1, 2, 3};
  const Vec3 x{2.f, 4.f, 6.f};
  test::CapturedOutput o;

  CandidateTable expected;
  SearchState expectedSearch;
  Vec3 y{1.f, 2.f, 3.f};
  int calls = 0;
  do {
    NEARINT(cell.metrics, run, y, e, expected, expectedSearch);
    ++calls;
  } while (nextSubmultiple(y, 2));
  ASSERT_EQ(calls, 4);

  CandidateTable cand;
  SearchState search;
  search.explored.push_back({7, 7, 7});  // left by an earlier search: cleared first
  ININTR(cell.metrics, run, x, e, cand, search);
  EXPECT_EQ(search.explored, expectedSearch.explored);
  ASSERT_EQ(cand.ncand, expected.ncand);
  ASSERT_GT(cand.ncand, 0);
  for (int i = 0; i < cand.ncand; ++i) {
    EXPECT_EQ(cand.candp[i], expected.candp[i]);
    EXPECT_EQ(cand.ind[i], expected.ind[i]);
    EXPECT_EQ(cand.obl[i], expected.obl[i]);
  }
  // The exact normal [1 2 3] itself (N = 14, twin index 7) is among them, at obliquity 0 up
  // to single-precision rounding.
  bool normalFound = false;
  for (int i = 0; i < cand.ncand; ++i)
    if (cand.candp[i] == Triple{1, 2, 3}) normalFound = cand.ind[i][1] == 7 && cand.obl[i] < 0.001f;
  EXPECT_TRUE(normalFound);
}

TEST(Inintr, NormalThatIsNoNumberEndsWithoutCandidates) {
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 90);
  SearchLimits run;
  run.ikind = 1;
  run.latt = 1;
  run.nlambda = 5;
  run.omega2 = 6.f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  CandidateTable cand;
  SearchState search;
  test::CapturedOutput o;
  ININTR(cell.metrics, run, {nan, nan, nan}, {1, 0, 0}, cand, search);
  EXPECT_EQ(cand.ncand, 0);
}

// The search call by call through NEARINT, each call with the explored list alone (the seen
// list of one call, the explored list of the search), as the steps describe it.
void searchByCalls(const CellMetrics& m, const SearchLimits& run, const Vec3& x, const Triple& e,
                   CandidateTable& cand, SearchState& search) {
  Vec3 y = scaleNormal(x);
  refineByMultipliers(y, e, run.ikind, run.nlambda);
  const int j = leadingComponent(x);
  do {
    NEARINT(m, run, y, e, cand, search);
  } while (nextSubmultiple(y, j));
}

// One search state kept over the regions of an element, as the region loop keeps it (the
// search then filters what the previous region's enumeration met), gives in every region the
// explored list and candidate table of the search made call by call from nothing.
TEST(Inintr, RegionsOfOneElementAgreeWithSearchesFromNothing) {
  struct Case {
    test::TestCell cell;
    int ikind;
    Triple e;
    Vec3 x;
  };
  const Case cases[] = {
      {test::makeCell(7.12, 7.93, 8.31, 95.3, 103.1, 88.7), 0, {1, -2, 3}, {0.37f, -1.21f, 2.9f}},
      {test::makeCell(7.12, 7.93, 8.31, 95.3, 103.1, 88.7), 1, {2, 1, -1}, {12.5f, 3.3f, -7.1f}},
      {test::makeCell(9.75, 8.92, 5.25, 90, 105.8, 90), 0, {1, 0, 1}, {1.f, 0.f, 1.37f}},
      {test::makeCell(1, 1, 1, 90, 90, 90), 0, {1, 2, 3}, {2.f, 4.f, 6.f}},
  };
  for (const Case& c : cases) {
    SearchState kept;
    for (int n = 4; n <= 20; ++n) {
      SearchLimits run;
      run.ikind = c.ikind;
      run.latt = 1;
      run.nlambda = n;
      run.omega2 = 6.f;
      CandidateTable expected, cand;
      SearchState fresh;
      searchByCalls(c.cell.metrics, run, c.x, c.e, expected, fresh);
      ININTR(c.cell.metrics, run, c.x, c.e, cand, kept);
      ASSERT_EQ(kept.explored, fresh.explored) << "n = " << n;
      ASSERT_EQ(cand.ncand, expected.ncand) << "n = " << n;
      for (int i = 0; i < cand.ncand; ++i) {
        EXPECT_EQ(cand.candp[i], expected.candp[i]);
        EXPECT_EQ(cand.candc[i], expected.candc[i]);
        EXPECT_EQ(cand.ind[i], expected.ind[i]);
        EXPECT_EQ(cand.obl[i], expected.obl[i]);
      }
    }
  }
}

}  // namespace
}  // namespace dravo
