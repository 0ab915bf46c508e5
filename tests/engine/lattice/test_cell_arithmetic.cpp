// SCALPR, ANGCAL, DET3, INVMAT, NORMALS, TRMAT and TRANSIDX.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry_test_support.h"

namespace dravo {
namespace {

using test::DMat3;

TEST(Scalpr, MatchesDoublePrecisionProduct) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> len(3.0f, 12.0f), ang(60.0f, 120.0f), comp(-5.0f, 5.0f);
  for (int n = 0; n < 200; ++n) {
    const Mat3 g = test::metricOf(len(rng), len(rng), len(rng), ang(rng), ang(rng), ang(rng));
    const Vec3 x{comp(rng), comp(rng), comp(rng)}, y{comp(rng), comp(rng), comp(rng)};
    double s = 0, scale = 0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        s += double(x[i - 1]) * g[at(i, j)] * y[j - 1];
        scale += std::abs(double(x[i - 1]) * g[at(i, j)] * y[j - 1]);
      }
    EXPECT_NEAR(SCALPR(g, x, y), s, 1e-6 * scale);
  }
  // An integral metric: the product is exact. [1 2 3] G [0 1 -1] with G rows 4 1 0; 1 9 2; 0 2 16.
  const Mat3 g{4, 1, 0, 1, 9, 2, 0, 2, 16};
  EXPECT_EQ(SCALPR(g, {1, 2, 3}, {0, 1, -1}), (1 * 1 + 2 * 9 + 3 * 2) - (2 * 2 + 3 * 16));
}

TEST(Angcal, RightAngleAndKnownAngles) {
  const Mat3 cubic = test::metricOf(5, 5, 5, 90, 90, 90);
  EXPECT_FLOAT_EQ(ANGCAL(cubic, {1, 0, 0}, {0, 1, 0}), PI / 2);
  // [1 1 1] and [1 0 0] of a cubic cell: arccos(1/sqrt 3) = 54.7356 degrees.
  EXPECT_NEAR(ANGCAL(cubic, {1, 1, 1}, {1, 0, 0}) * RADDEG, 54.735610, 1e-4);
  // Hexagonal a = b: [1 0 0] and [0 1 0] at 120 degrees, [1 0 0] and [1 1 0] at 60.
  const Mat3 hex = test::metricOf(4, 4, 7, 90, 90, 120);
  EXPECT_NEAR(ANGCAL(hex, {1, 0, 0}, {0, 1, 0}) * RADDEG, 120.0, 1e-4);
  EXPECT_NEAR(ANGCAL(hex, {1, 0, 0}, {1, 1, 0}) * RADDEG, 60.0, 1e-4);
}

// Parallel and antiparallel vectors whose cosine rounds past +-1 are clamped: exactly 0 and
// the single-precision arccos(-1). The cases are found by forming the cosine as ANGCAL does.
TEST(Angcal, ClampsRoundedCosines) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> len(2.0f, 20.0f), ang(50.0f, 130.0f);
  std::uniform_int_distribution<int> idx(-9, 9);
  int above = 0, below = 0;
  for (int n = 0; n < 20000 && (above < 5 || below < 5); ++n) {
    const Mat3 g = test::metricOf(len(rng), len(rng), len(rng), ang(rng), ang(rng), ang(rng));
    const Vec3 x{float(idx(rng)), float(idx(rng)), float(idx(rng))};
    if (x[0] == 0 && x[1] == 0 && x[2] == 0) continue;
    const float m = float(idx(rng) % 4 + 1) * (n % 2 == 0 ? 1.0f : -1.0f);
    const Vec3 y{m * x[0], m * x[1], m * x[2]};
    const float cosine =
        SCALPR(g, x, y) / (std::sqrt(SCALPR(g, x, x)) * std::sqrt(SCALPR(g, y, y)));
    if (cosine > 1.0f) {
      ++above;
      EXPECT_EQ(ANGCAL(g, x, y), 0.0f);
    } else if (cosine < -1.0f) {
      ++below;
      EXPECT_EQ(ANGCAL(g, x, y), std::acos(-1.0f));
    }
  }
  EXPECT_GT(above, 0);
  EXPECT_GT(below, 0);
  EXPECT_EQ(std::acos(-1.0f), PI);
}

TEST(Det3, IntegerMatricesAreExact) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> e(-6, 6);
  for (int n = 0; n < 500; ++n) {
    Mat3 m;
    DMat3 d;
    for (int i = 0; i < 9; ++i) d[i] = m[i] = float(e(rng));
    EXPECT_EQ(DET3(m), test::ddet(d));
  }
  EXPECT_EQ(DET3(IDENTITY3), 1.0f);
}

TEST(Invmat, TimesInputIsIdentity) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> e(-4, 4);
  int positive = 0, negative = 0;
  for (int n = 0; n < 1000; ++n) {
    Mat3 m;
    for (float& x : m) x = float(e(rng));
    const float det = DET3(m);
    if (std::abs(det) < 1.0f) continue;  // singular: not a sublattice basis
    const Mat3 original = m;
    const Mat3 inv = INVMAT(m);
    if (det > 0) {
      ++positive;
      EXPECT_EQ(m, original);  // untouched
    } else {
      ++negative;
      // Columns 1 and 3 exchanged in place, column 2 kept.
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(m[at(i, 1)], original[at(i, 3)]);
        EXPECT_EQ(m[at(i, 2)], original[at(i, 2)]);
        EXPECT_EQ(m[at(i, 3)], original[at(i, 1)]);
      }
      EXPECT_GT(DET3(m), 0.0f);
    }
    // The inverse is that of the matrix as it now stands, on both sides.
    const DMat3 left = test::dmul(test::toDouble(inv), test::toDouble(m));
    const DMat3 right = test::dmul(test::toDouble(m), test::toDouble(inv));
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(left[at(i, j)], i == j ? 1.0 : 0.0, 1e-5);
        EXPECT_NEAR(right[at(i, j)], i == j ? 1.0 : 0.0, 1e-5);
      }
  }
  EXPECT_GT(positive, 100);
  EXPECT_GT(negative, 100);
}

TEST(Invmat, ColumnExchangeWorkedCase) {
  // diag(1, 2, -4) has determinant -8: it becomes columns (0 0 -4), (0 2 0), (1 0 0), that is
  // rows 0 0 1; 0 2 0; -4 0 0, whose inverse has rows 0 0 -0.25; 0 0.5 0; 1 0 0.
  Mat3 m{1, 0, 0, 0, 2, 0, 0, 0, -4};
  const Mat3 inv = INVMAT(m);
  EXPECT_EQ(m, (Mat3{0, 0, -4, 0, 2, 0, 1, 0, 0}));
  const Mat3 expected{0, 0, 1, 0, 0.5f, 0, -0.25f, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(inv[i], expected[i]) << i;
}

TEST(Normals, WorkedCases) {
  struct Case {
    Triple in;
    Vec3 out;
  };
  const Case cases[] = {
      {{0, 0, -1}, {0, 0, 1}},        // all components <= 0: negated
      {{2, -3, 4}, {1, -1.5f, 2}},    // all magnitudes > 1: divided by the smallest, 2
      {{1, -3, 4}, {1, -3, 4}},       // one magnitude is 1: kept
      {{-2, -3, -4}, {1, 1.5f, 2}},   // negated, then divided
      {{-3, 2, -6}, {-1.5f, 1, -3}},  // one positive component: not negated; divided by 2
      {{0, 5, 7}, {0, 5, 7}},         // a zero component: kept
      {{3, -5, 7}, {1, -5.0f / 3.0f, 7.0f / 3.0f}},  // a division, not a product by 1/3
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NORMALS(IDENTITY3, IDENTITY3, c.in, true), c.out);
    EXPECT_EQ(NORMALS(IDENTITY3, IDENTITY3, c.in, false), c.out);
  }
}

TEST(Normals, ChoosesTheMetricByTheFlag) {
  const Mat3 g = test::metricOf(4, 4, 7, 90, 90, 120);  // rows 16 -8 0; -8 16 0; 0 0 49
  Mat3 gstar = g;
  gstar = INVMAT(gstar);
  // Direction [1 0 0]: the plane normal is G [1 0 0] = (16, -8, 0), kept as it is (|0| <= 1).
  const Vec3 n1 = NORMALS(g, gstar, {1, 0, 0}, true);
  EXPECT_FLOAT_EQ(n1[0], 16.0f);
  EXPECT_NEAR(n1[1], -8.0f, 1e-5);
  EXPECT_EQ(n1[2], 0.0f);
  // Plane (1 0 0): the direction G* (1 0 0) is parallel to [2 1 0].
  const Vec3 n2 = NORMALS(g, gstar, {1, 0, 0}, false);
  EXPECT_NEAR(n2[0] / n2[1], 2.0f, 1e-5);
  EXPECT_EQ(n2[2], 0.0f);
}

TEST(Trmat, FixedMatrices) {
  // Rows of each matrix, as the cell transformations of the twin-lattice classification.
  const float h = 0.5f;
  const std::array<std::array<float, 9>, 20> rows = {{
      {1, 0, 0, 0, 0, 1, 0, -1, 0},    // K = 1 and any K outside 2..19
      {1, 0, 0, 0, 0, -1, 0, 1, 0},    {0, 1, 0, 0, 0, 1, 1, 0, 0},
      {0, 1, 0, -1, 0, 0, 0, 0, 1},    {0, -1, 0, 1, 0, 0, 0, 0, 1},
      {0, 0, 1, 1, 0, 0, 0, 1, 0},     {-1, 0, 0, 0, -1, 0, 0, 0, 1},
      {0, 0, 1, 0, 1, 0, -1, 0, 0},    {0, 0, -1, 0, 1, 0, 1, 0, 0},
      {0, 0, -1, 0, -1, 0, -1, 0, 0},  {h, h, 0, -h, h, 0, 0, 0, 1},
      {h, 0, -h, 0, 1, 0, h, 0, h},    {h, 0, h, h, 0, -h, 0, 1, 0},
      {0, 1, 0, -h, 0, h, h, 0, h},    {-1, 0, 1, 0, -1, 0, 0, 0, 1},
      {1, 0, 0, 0, h, h, 0, -h, h},    {-1, 0, 0, 0, 1, 0, 0, 0, -1},
      {-1, 0, 0, 0, -1, 0, 0, 0, 1},   {1, 0, 0, 0, -1, 0, 0, 0, -1},
  }};
  for (int k = 1; k <= 19; ++k) {
    const Mat3 m = TRMAT(k);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(m[at(i, j)], rows[k - 1][3 * (i - 1) + (j - 1)]) << "K " << k;
  }
  EXPECT_EQ(TRMAT(0), TRMAT(1));
  EXPECT_EQ(TRMAT(20), TRMAT(1));
  EXPECT_EQ(TRMAT(-3), TRMAT(1));
  EXPECT_EQ(TRMAT(18), TRMAT(7));
}

TEST(Transidx, WorkedCasesAndUntouchedModes) {
  Triple y{};
  TRANSIDX({1, 1, 0}, y, 2, 3);  // plane (1 1 0) of an I cell: (0 0 2) in the primitive cell
  EXPECT_EQ(y, (Triple{0, 0, 2}));
  TRANSIDX({1, 0, 0}, y, 7, 2);  // direction [1 0 0] of a C cell: PRIM2CONV column 1
  EXPECT_EQ(y, (Triple{1, 1, 0}));
  TRANSIDX({1, 0, 0}, y, 7, 1);  // plane of a C cell: transpose of PRIM2CONV, row 1 (1 -1 0)
  EXPECT_EQ(y, (Triple{1, -1, 0}));
  TRANSIDX({0, 0, 1}, y, 3, 4);  // R obverse: CONV2PRIM column 3 is (-1 -2 1)
  EXPECT_EQ(y, (Triple{-1, -2, 1}));
  for (int mode : {0, 5, -1, 99}) {
    Triple untouched{7, -8, 9};
    TRANSIDX({1, 2, 3}, untouched, 4, mode);
    EXPECT_EQ(untouched, (Triple{7, -8, 9}));
  }
  Triple same{1, 2, 3};
  TRANSIDX(same, same, 4, 2);  // x and y the same triple; F: rows -1 1 1; 1 -1 1; 1 1 -1
  EXPECT_EQ(same, (Triple{4, 2, 0}));
}

// The two matrices of a lattice type are inverse up to the factor 1/C2PFACT: going to the
// primitive cell and back multiplies indices by 1, 2 or 3, and the plane-direction product
// h.u is divided by C2PFACT, whatever the lattice type.
TEST(Transidx, RoundTripsAndProductsForEveryLatticeType) {
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> e(-7, 7);
  for (int latt = 1; latt <= 8; ++latt) {
    const int factor = int(std::lround(1.0f / latticeType(latt).c2pfact));
    EXPECT_EQ(factor, latt == 1 ? 1 : (latt == 3 || latt == 8 ? 3 : 2));
    for (int n = 0; n < 200; ++n) {
      const Triple x{e(rng), e(rng), e(rng)}, u{e(rng), e(rng), e(rng)};
      Triple p{}, back{};
      TRANSIDX(x, p, latt, 2);
      TRANSIDX(p, back, latt, 4);
      EXPECT_EQ(back, (Triple{factor * x[0], factor * x[1], factor * x[2]}));
      TRANSIDX(x, p, latt, 1);
      TRANSIDX(p, back, latt, 3);
      EXPECT_EQ(back, (Triple{factor * x[0], factor * x[1], factor * x[2]}));
      Triple hp{}, up{};
      TRANSIDX(x, hp, latt, 3);
      TRANSIDX(u, up, latt, 2);
      const int conv = x[0] * u[0] + x[1] * u[1] + x[2] * u[2];
      EXPECT_EQ(hp[0] * up[0] + hp[1] * up[1] + hp[2] * up[2], factor * conv);
    }
  }
}

}  // namespace
}  // namespace dravo
