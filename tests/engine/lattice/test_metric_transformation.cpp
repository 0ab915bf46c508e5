// METTRAN and LATANAL: worked cells of the cell report, sign changes, unimodular volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry_test_support.h"

namespace dravo {
namespace {

Mat3 primitiveBasis(int latt) {
  const LatticeType& t = latticeType(latt);
  Mat3 m{};
  for (int i = 0; i < 9; ++i) m[i] = t.c2pfact * static_cast<float>(t.conv2prim[i]);
  return m;
}

struct PrimitiveCase {
  const char* what;
  int latt;
  float a, c, gamma;     // conventional cell: a = b, c, alpha = beta = 90
  double ap, angle, vp;  // primitive cell: a = b = c, three equal angles (degrees), volume
};

// The primitive cells of the cell report's worked cases: cubic I and F with a = 4, and the
// hexagonal-axes R cell a = 5, c = 12 in the obverse and the reverse setting.
TEST(Mettran, PrimitiveCellsOfCentredLattices) {
  const PrimitiveCase cases[] = {
      {"cubic I", 2, 4, 4, 90, 3.4641, 109.471, 32.000},
      {"cubic F", 4, 4, 4, 90, 2.8284, 60.000, 16.000},
      {"R obverse", 3, 5, 12, 120, 4.9329, 60.902, 86.603},
      {"R reverse", 8, 5, 12, 120, 4.9329, 60.902, 86.603},
  };
  for (const PrimitiveCase& k : cases) {
    TwinCell cell;
    cell.g = METTRAN(test::metricOf(k.a, k.a, k.c, 90, 90, k.gamma), primitiveBasis(k.latt));
    LATANAL(cell);
    for (float len : {cell.a, cell.b, cell.c}) EXPECT_NEAR(len, k.ap, 5e-5) << k.what;
    for (float ang : {cell.alpha, cell.beta, cell.gamma})
      EXPECT_NEAR(ang * RADDEG, k.angle, 5e-4) << k.what;
    EXPECT_NEAR(std::sqrt(DET3(cell.g)), k.vp, 5e-4) << k.what;
  }
}

TEST(Mettran, IdentityAndSignChanges) {
  const Mat3 g = test::metricOf(4.1f, 5.3f, 6.7f, 81, 97, 104);
  EXPECT_EQ(METTRAN(g, IDENTITY3), g);
  const Mat3 flip{-1, 0, 0, 0, -1, 0, 0, 0, 1};
  const Mat3 gn = METTRAN(g, flip);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(gn[at(i, i)], g[at(i, i)]);
  EXPECT_EQ(gn[at(1, 2)], g[at(1, 2)]);
  EXPECT_EQ(gn[at(1, 3)], -g[at(1, 3)]);
  EXPECT_EQ(gn[at(2, 3)], -g[at(2, 3)]);
  TwinCell before, after;
  before.g = g;
  after.g = gn;
  LATANAL(before);
  LATANAL(after);
  EXPECT_NEAR(after.alpha, PI - before.alpha, 2e-6);
  EXPECT_NEAR(after.beta, PI - before.beta, 2e-6);
  EXPECT_EQ(after.gamma, before.gamma);
  // The result may be assigned over its input.
  Mat3 same = g;
  same = METTRAN(same, flip);
  EXPECT_EQ(same, gn);
}

// T' G T against a double-precision product, and the volume kept by unimodular matrices.
TEST(Mettran, MatchesDoubleProductAndKeepsUnimodularVolumes) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> len(3.0f, 10.0f), ang(70.0f, 110.0f);
  std::uniform_int_distribution<int> shear(-2, 2), pick(1, 3);
  for (int n = 0; n < 300; ++n) {
    const Mat3 g = test::metricOf(len(rng), len(rng), len(rng), ang(rng), ang(rng), ang(rng));
    // A unimodular matrix: a product of elementary shears (column j += s column k).
    test::DMat3 t{1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int s = 0; s < 3; ++s) {
      const int j = pick(rng), k = pick(rng);
      if (j == k) continue;
      const int f = shear(rng);
      for (int i = 1; i <= 3; ++i) t[at(i, j)] += f * t[at(i, k)];
    }
    ASSERT_EQ(test::ddet(t), 1.0);
    Mat3 tf{};
    test::DMat3 tt{};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        tf[at(i, j)] = float(t[at(i, j)]);
        tt[at(j, i)] = t[at(i, j)];
      }
    const Mat3 gn = METTRAN(g, tf);
    const test::DMat3 ref = test::dmul(tt, test::dmul(test::toDouble(g), t));
    double scale = 0;
    for (double x : ref) scale = std::max(scale, std::abs(x));
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(gn[i], ref[i], 1e-5 * scale);
    EXPECT_NEAR(DET3(gn) / DET3(g), 1.0, 1e-3);
  }
}

TEST(Latanal, CubicCellAndZeroLength) {
  TwinCell cell;
  cell.g = test::metricOf(5, 5, 5, 90, 90, 90);
  LATANAL(cell);
  EXPECT_EQ(cell.a, 5.0f);
  EXPECT_EQ(cell.b, 5.0f);
  EXPECT_EQ(cell.c, 5.0f);
  for (float ang : {cell.alpha, cell.beta, cell.gamma}) {
    EXPECT_FLOAT_EQ(ang, PI / 2);
    EXPECT_NEAR(ang * RADDEG, 90.0f, 5e-5);
  }
  // A monoclinic cell: the parameters come back within single precision.
  cell.g = test::metricOf(4.5f, 6.25f, 7.75f, 90, 101.5f, 90);
  LATANAL(cell);
  EXPECT_NEAR(cell.a, 4.5f, 2e-6);
  EXPECT_NEAR(cell.b, 6.25f, 2e-6);
  EXPECT_NEAR(cell.c, 7.75f, 2e-6);
  EXPECT_NEAR(cell.beta * RADDEG, 101.5f, 1e-4);
  cell.g = {0, 0, 0, 0, 4, 0, 0, 0, 9};
  LATANAL(cell);
  EXPECT_EQ(cell.a, 0.0f);
  EXPECT_EQ(cell.b, 2.0f);
  EXPECT_EQ(cell.c, 3.0f);
}

}  // namespace
}  // namespace dravo
