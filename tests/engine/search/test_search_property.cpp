// Quasi-normal search on real crystals, checked independently: every candidate recomputed in
// double precision from its indices and the cell, the order of ORDCAN, and the best element of
// a brute-force scan of all small index triples found among the candidates.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "lattice/lattice.h"
#include "search/search.h"
#include "search_test_support.h"

namespace dravo {
namespace {

struct Crystal {
  const char* name;
  double a, b, c, alpha, beta, gamma;
  int ikind;
  Triple elem;
  int nlambda;
  float omega2;
};

const Crystal CRYSTALS[] = {
    {"chrysoberyl (0 3 1)", 5.476, 5.476, 4.427, 90, 90, 90, 0, {0, 3, 1}, 20, 6.f},
    {"orthorhombic (1 1 0)", 4.76, 10.22, 5.99, 90, 90, 90, 0, {1, 1, 0}, 12, 3.f},
    {"monoclinic (1 0 1)", 9.75, 8.92, 5.25, 90, 105.8, 90, 0, {1, 0, 1}, 12, 5.f},
    {"hexagonal (1 0 2)", 4.913, 4.913, 5.405, 90, 90, 120, 0, {1, 0, 2}, 10, 5.f},
    {"triclinic (1 2 1)", 8.16, 12.87, 14.17, 93.2, 116.2, 90.1, 0, {1, 2, 1}, 15, 4.f},
    {"orthorhombic axis [1 1 0]", 5.1, 8.2, 6.3, 90, 90, 90, 1, {1, 1, 0}, 15, 4.f},
    {"monoclinic axis [1 0 1]", 9.75, 8.92, 5.25, 90, 105.8, 90, 1, {1, 0, 1}, 12, 5.f},
    {"hexagonal axis [2 1 1]", 4.913, 4.913, 5.405, 90, 90, 120, 1, {2, 1, 1}, 10, 5.f},
};

constexpr double RADTODEG = 180.0 / 3.14159265358979323846;
// acos in single precision resolves about 0.02 degree near a right angle of the cosine.
constexpr double OBLTOL = 0.05;

struct Found {
  Triple t;
  int idx;
  double obl;  // degrees
};

int dot(const Triple& a, const Triple& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Best element of all coprime triples with components within +-range: smallest twin index,
// then smallest obliquity; every triple of that index within 1e-6 degree of it is returned.
std::vector<Found> bruteForceBest(const test::TestCell& cell, const Crystal& x, int range) {
  std::vector<Found> best;
  for (int h = -range; h <= range; ++h)
    for (int k = -range; k <= range; ++k)
      for (int l = -range; l <= range; ++l) {
        if (std::gcd(std::gcd(std::abs(h), std::abs(k)), std::abs(l)) != 1) continue;
        const Triple t{h, k, l};
        const int n = std::abs(dot(t, x.elem));
        const int idx = n % 2 != 0 ? n : n / 2;
        if (idx < 1 || idx > x.nlambda) continue;
        const double obl = x.ikind != 0 ? test::obliquityDeg(cell, t, x.elem)
                                        : test::obliquityDeg(cell, x.elem, t);
        if (obl > x.omega2 - OBLTOL) continue;  // clear of the limit
        if (best.empty() || idx < best[0].idx || (idx == best[0].idx && obl < best[0].obl - 1e-6)) {
          best.clear();
          best.push_back({t, idx, obl});
        } else if (idx == best[0].idx && std::abs(obl - best[0].obl) <= 1e-6) {
          best.push_back({t, idx, obl});
        }
      }
  return best;
}

class SearchOnCrystal : public ::testing::TestWithParam<Crystal> {};

TEST_P(SearchOnCrystal, CandidatesAreValidOrderedAndIncludeTheBest) {
  const Crystal& x = GetParam();
  const test::TestCell cell = test::makeCell(x.a, x.b, x.c, x.alpha, x.beta, x.gamma);
  SearchLimits run;
  run.kind = elementKindOf(x.ikind);
  run.latt = 1;
  run.nlambda = x.nlambda;
  run.omega2 = x.omega2;

  // The real normal as the region exploration forms it.
  Vec3 normal = NORMALS(cell.metrics.gprim, cell.metrics.grprim, x.elem, x.ikind != 0);
  if (!(normal[0] > 0.f || normal[1] > 0.f || normal[2] > 0.f))
    for (float& v : normal) v = -v;

  CandidateTable cand;
  SearchState search;
  test::CapturedOutput o;
  ININTR(cell.metrics, run, normal, x.elem, cand, search);
  ASSERT_GT(cand.ncand, 0);

  for (int i = 0; i < cand.ncand; ++i) {
    const Triple& t = cand.candp[i];
    const int n = std::abs(dot(t, x.elem));
    EXPECT_EQ(cand.ind[i][0], n);
    EXPECT_EQ(cand.ind[i][1], n % 2 != 0 ? n : n / 2);
    EXPECT_GE(cand.ind[i][1], 1);
    EXPECT_LE(cand.ind[i][1], x.nlambda);
    EXPECT_EQ(std::gcd(std::gcd(std::abs(t[0]), std::abs(t[1])), std::abs(t[2])), 1);
    const double obl = x.ikind != 0 ? test::obliquityDeg(cell, t, x.elem)
                                    : test::obliquityDeg(cell, x.elem, t);
    EXPECT_LE(obl, x.omega2 + 0.01) << t[0] << " " << t[1] << " " << t[2];
    EXPECT_NEAR(cand.obl[i] * RADTODEG, obl, OBLTOL);
    EXPECT_EQ(cand.candc[i], t);  // primitive lattice
    for (int j = i + 1; j < cand.ncand; ++j) EXPECT_NE(t, cand.candp[j]);
  }

  ORDCAN(cand, cand.ncand);
  for (int i = 0; i + 1 < cand.ncand; ++i) {
    EXPECT_GE(cand.ind[i][1], cand.ind[i + 1][1]);
    if (cand.ind[i][1] == cand.ind[i + 1][1]) {
      EXPECT_GE(cand.obl[i], cand.obl[i + 1]);
    }
  }

  const std::vector<Found> best = bruteForceBest(cell, x, 24);
  ASSERT_FALSE(best.empty());
  bool present = false;
  for (const Found& f : best)
    for (int i = 0; i < cand.ncand; ++i) {
      const Triple& t = cand.candp[i];
      if (t == f.t || t == Triple{-f.t[0], -f.t[1], -f.t[2]}) present = true;
    }
  EXPECT_TRUE(present) << "best " << best[0].t[0] << " " << best[0].t[1] << " " << best[0].t[2]
                       << " index " << best[0].idx << " at " << best[0].obl << " degrees";
  // After ORDCAN the best candidate is the last one.
  const int last = cand.ncand - 1;
  EXPECT_EQ(cand.ind[last][1], best[0].idx);
  EXPECT_NEAR(cand.obl[last] * RADTODEG, best[0].obl, OBLTOL);
}

INSTANTIATE_TEST_SUITE_P(Crystals, SearchOnCrystal, ::testing::ValuesIn(CRYSTALS),
                         [](const ::testing::TestParamInfo<Crystal>& info) {
                           std::string s;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) s += *p;
                           return s;
                         });

}  // namespace
}  // namespace dravo
