// NIGGLI against spglib's Niggli reduction (spg_niggli_reduce) on random and deliberately
// sheared cells, the worked edge cases, its report line, and termination on a cycling input.
#include <gtest/gtest.h>

#include <spglib.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>

#include "output/report.h"
#include "geometry_test_support.h"

namespace dravo {
namespace {

using test::DMat3;

struct Params {
  double a, b, c, alpha, beta, gamma;  // Angstrom, degrees
};

Params paramsOfMetric(const DMat3& g) {
  const double a = std::sqrt(g[0]), b = std::sqrt(g[4]), c = std::sqrt(g[8]);
  const double k = 180.0 / test::DPI;
  return {a, b, c, std::acos(g[at(2, 3)] / (b * c)) * k, std::acos(g[at(1, 3)] / (a * c)) * k,
          std::acos(g[at(1, 2)] / (a * b)) * k};
}

DMat3 metricOfBasis(const DMat3& l) {  // L' L
  DMat3 g{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 3; ++k) g[at(i, j)] += l[at(k, i)] * l[at(k, j)];
  return g;
}

// The Niggli cell of the lattice spanned by the columns of l, by spglib.
DMat3 spglibReducedMetric(const DMat3& l) {
  double lattice[3][3];
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) lattice[i - 1][j - 1] = l[at(i, j)];  // columns: a, b, c
  EXPECT_NE(spg_niggli_reduce(lattice, 1e-5), 0);
  DMat3 r{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r[at(i, j)] = lattice[i - 1][j - 1];
  return metricOfBasis(r);
}

// A reduced cell lies near a boundary of the Niggli conditions, where the two implementations
// may legitimately choose different (equivalent) cells within their tolerances.
bool nearBoundary(const DMat3& g, double margin) {
  const double A = g[0], B = g[4], C = g[8];
  const double xi = 2 * g[at(2, 3)], eta = 2 * g[at(1, 3)], zeta = 2 * g[at(1, 2)];
  const double tests[] = {A - B, B - C, xi, eta, zeta, std::abs(xi) - B, std::abs(eta) - A,
                          std::abs(zeta) - A, A + B + xi + eta + zeta};
  for (double t : tests)
    if (std::abs(t) < margin) return true;
  return false;
}

struct Outcome {
  Mat3 g;
  int code;
  std::string report;
};

Outcome runNiggli(const DMat3& gin, float tolang = 1.0f, float tollin = 0.05f) {
  test::MemoryOutput mem;
  TwinCell cell;
  for (int i = 0; i < 9; ++i) cell.g[i] = static_cast<float>(gin[i]);
  const NiggliCell reduced = NIGGLI(cell, tolang, tollin);
  const int code = reduced.code;
  writeNiggliCell(reduced, mem.out);  // the report's line
  EXPECT_EQ(mem.console.str(), "");
  return {cell.g, code, mem.report.str()};
}

DMat3 randomUnimodular(std::mt19937& rng, int shears, int maxFactor) {
  std::uniform_int_distribution<int> pick(1, 3), factor(-maxFactor, maxFactor);
  DMat3 t{1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int s = 0; s < shears; ++s) {
    const int j = pick(rng), k = pick(rng);
    if (j == k) continue;
    const int f = factor(rng);
    for (int i = 1; i <= 3; ++i) t[at(i, j)] += f * t[at(i, k)];
  }
  return t;
}

// Single precision carries an absolute error of a few units in the last place of the largest
// element of the input metric through the reduction (the reduced elements come from sums and
// differences of the input ones): the tolerance on the reduced metric is tolG square Angstrom,
// about 17 units in the last place of the largest input element, and the tolerances on the
// lengths, angles and volume are those it implies, with a floor for the smaller inputs.
void expectSameCell(const Mat3& ours, const DMat3& reference, double tolG,
                    const std::string& what) {
  const Params p = paramsOfMetric(test::toDouble(ours));
  const Params q = paramsOfMetric(reference);
  const double deg = 180.0 / test::DPI, k = 1 / deg;
  auto lengthTol = [&](double x) { return tolG / (2 * x) + 2e-5 * x; };
  auto angleTol = [&](double angle, double x, double y) {
    return 2 * tolG / (x * y) / std::sin(angle * k) * deg + 0.005;
  };
  EXPECT_NEAR(p.a, q.a, lengthTol(q.a)) << what;
  EXPECT_NEAR(p.b, q.b, lengthTol(q.b)) << what;
  EXPECT_NEAR(p.c, q.c, lengthTol(q.c)) << what;
  EXPECT_NEAR(p.alpha, q.alpha, angleTol(q.alpha, q.b, q.c)) << what;
  EXPECT_NEAR(p.beta, q.beta, angleTol(q.beta, q.a, q.c)) << what;
  EXPECT_NEAR(p.gamma, q.gamma, angleTol(q.gamma, q.a, q.b)) << what;
  const double v = std::sqrt(test::ddet(reference));
  EXPECT_NEAR(std::sqrt(test::ddet(test::toDouble(ours))), v,
              v * (1e-4 + 3 * tolG / (q.a * q.a))) << what;
}

double singlePrecisionTolerance(const DMat3& gin) {
  double largest = 0;
  for (double x : gin) largest = std::max(largest, std::abs(x));
  return 2e-6 * largest;
}

TEST(Niggli, AgreesWithSpglibOnRandomAndShearedCells) {
  std::mt19937 rng(1976);
  std::uniform_real_distribution<double> len(3.0, 12.0), ang(60.0, 120.0);
  int compared = 0, skipped = 0;
  for (int n = 0; n < 400; ++n) {
    const double a = len(rng), b = len(rng), c = len(rng);
    const double al = ang(rng), be = ang(rng), ga = ang(rng);
    // Only cells that exist, and not too flat.
    const double k = test::DPI / 180;
    const double ca = std::cos(al * k), cb = std::cos(be * k), cg = std::cos(ga * k);
    if (1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg < 0.05) continue;
    DMat3 base = test::basisOf(a, b, c, al, be, ga);
    if (n % 3 == 2) {
      // Third vector replaced by c - a - b: a + b + c' = c is short against c', the case of
      // step A8 (and of A5 to A7 when the products grow too large).
      for (int i = 1; i <= 3; ++i) base[at(i, 3)] -= base[at(i, 1)] + base[at(i, 2)];
    }
    // Every other cell is sheared by a random unimodular matrix (new basis = old basis T).
    const DMat3 t = n % 2 == 0 ? DMat3{1, 0, 0, 0, 1, 0, 0, 0, 1} : randomUnimodular(rng, 4, 2);
    const DMat3 l = test::dmul(base, t);
    const DMat3 gin = metricOfBasis(l);
    const DMat3 ref = spglibReducedMetric(l);
    if (nearBoundary(ref, 0.05)) {
      ++skipped;
      continue;
    }
    ++compared;
    const Outcome ours = runNiggli(gin);
    // Same reduced cell as spglib; the volume is kept (spglib's is that of the input).
    expectSameCell(ours.g, ref, singlePrecisionTolerance(gin), "cell " + std::to_string(n));
  }
  EXPECT_GT(compared, 250);
  EXPECT_LT(skipped, compared / 5);
}

// Lattices of higher symmetry, sheared. Their reduced cells have right angles or ties, where
// the strict sign test of steps A3/A4 and the tie-breaks act on rounding noise: an angle of the
// reduced cell may come out as its supplement (80 for 100 degrees, 60 for 120), which spglib,
// working in double precision with its own tolerance, does not do. So the lengths and the
// cosines up to their sign are compared with spglib, and the code where it does not depend on
// that sign (hexagonal: 46 for gamma 120, 10 for its supplement 60; an angle that differs from
// spglib's by more than a degree is a supplement).
TEST(Niggli, ShearedLatticesOfHigherSymmetry) {
  struct Case {
    const char* what;
    double a, b, c, alpha, beta, gamma;
    int centring;  // 1 P, 2 I, 4 F: the primitive basis of the centred cell is sheared
    int code, otherCode;
  };
  const Case cases[] = {
      {"cubic P", 4, 4, 4, 90, 90, 90, 1, 51, 51},
      // The reduced cells of cF and cI: three equal angles of 60 and 109.47 degrees.
      {"cubic F", 4, 4, 4, 90, 90, 90, 4, 51, 51},
      // cI comes out with two of its angles as their supplements (70.53, 70.53, 109.47): a
      // cell of the same lattice that no family rule names.
      {"cubic I", 4, 4, 4, 90, 90, 90, 2, 51, 2},
      {"tetragonal P", 4, 4, 7, 90, 90, 90, 1, 24, 24},
      {"orthorhombic P", 4, 5, 6, 90, 90, 90, 1, 16, 16},
      {"hexagonal P", 4, 4, 7, 90, 90, 120, 1, 46, 10},
      {"monoclinic P", 4, 5, 6, 90, 100, 90, 1, 9, 9},
      {"triclinic", 4.3, 5.1, 6.2, 81, 76, 68, 1, 2, 2},
  };
  std::mt19937 rng(297);
  for (const Case& c : cases) {
    DMat3 base = test::basisOf(c.a, c.b, c.c, c.alpha, c.beta, c.gamma);
    if (c.centring != 1) {
      const LatticeType& t = latticeType(c.centring);
      DMat3 prim{};
      for (int i = 0; i < 9; ++i) prim[i] = double(t.c2pfact) * t.conv2prim[i];
      base = test::dmul(base, prim);
    }
    for (int s = 0; s < 8; ++s) {
      const DMat3 l = test::dmul(base, randomUnimodular(rng, 4, 2));
      const DMat3 gin = metricOfBasis(l);
      const Outcome ours = runNiggli(gin);
      const Params p = paramsOfMetric(test::toDouble(ours.g));
      const Params q = paramsOfMetric(spglibReducedMetric(l));
      EXPECT_NEAR(p.a, q.a, 1e-4 * q.a) << c.what;
      EXPECT_NEAR(p.b, q.b, 1e-4 * q.b) << c.what;
      EXPECT_NEAR(p.c, q.c, 1e-4 * q.c) << c.what;
      const double k = test::DPI / 180;
      for (auto [x, y] : {std::pair{p.alpha, q.alpha}, {p.beta, q.beta}, {p.gamma, q.gamma}})
        EXPECT_NEAR(std::abs(std::cos(x * k)), std::abs(std::cos(y * k)), 2e-4) << c.what;
      EXPECT_NEAR(std::sqrt(test::ddet(test::toDouble(ours.g))), std::sqrt(test::ddet(gin)),
                  1e-4 * std::sqrt(test::ddet(gin))) << c.what;
      const bool supplement = std::abs(p.alpha - q.alpha) > 1 || std::abs(p.beta - q.beta) > 1 ||
                              std::abs(p.gamma - q.gamma) > 1;
      EXPECT_EQ(ours.code, supplement ? c.otherCode : c.code) << c.what;
    }
  }
}

// Cells lying exactly on the boundaries that the special conditions of steps A5 to A8 decide
// (|xi| = B, |eta| = A, |zeta| = A, A + B + xi + eta + zeta = 0), given by exact Cartesian
// bases: rounding stays far inside EPSN, so each tie rule is taken, and the result must be
// spglib's Niggli cell.
TEST(Niggli, BoundaryCellsOfTheSpecialConditions) {
  struct Case {
    const char* what;
    DMat3 l;  // columns a, b, c
  };
  const Case cases[] = {
      {"A5 xi = B, 2 eta < zeta", {4, 0, 0, 1, 5, 0, 0.25, 2.55, 6}},
      {"A5 xi = -B, zeta < 0", {4, 0, 0, -1, 5, 0, -0.5, -2.7, 6}},
      {"A6 eta = A, 2 xi < zeta", {4, 0, 0, 1, 5, 0, 2, -0.2, 5}},
      {"A6 eta = -A, zeta < 0", {4, 0, 0, -1, 5, 0, -2, -1, 5}},
      {"A7 zeta = A, 2 xi < eta", {4, 0, 0, 2, 5, 0, 1, -0.2, 6}},
      {"A7 zeta = -A, eta < 0", {4, 0, 0, -2, 5, 0, -0.5, -1, 6}},
      {"A8 sum 0, 2 (eta + A) + zeta > 0", {4, 0, 0, -1, 5, 0, -1.25, -2.65, 5}},
  };
  for (const Case& c : cases) {
    const DMat3 gin = metricOfBasis(c.l);
    const Outcome ours = runNiggli(gin);
    expectSameCell(ours.g, spglibReducedMetric(c.l), singlePrecisionTolerance(gin), c.what);
    // The input itself is not reduced: the special condition changes it.
    const Params p = paramsOfMetric(test::toDouble(ours.g)), q = paramsOfMetric(gin);
    EXPECT_GT(std::abs(p.alpha - q.alpha) + std::abs(p.beta - q.beta) + std::abs(p.gamma - q.gamma) +
                  std::abs(p.c - q.c),
              0.1) << c.what;
  }
}

const char* const NIGGLI_HEAD =
    "\n  NIGGLI CELL COMPUTED WITH THE ALGORTIHM BY KRIVI AND GRUBER - ACTA CRYSTALLOGR., A32 "
    "(1976) 297-298\n";

TEST(Niggli, ReducedCellPassesUnchangedAndIsReported) {
  // a = 4, b = 5, c = 6, all angles 100 degrees: a reduced cell of type II.
  const Mat3 g = test::metricOf(4, 5, 6, 100, 100, 100);
  const Outcome ours = runNiggli(test::toDouble(g));
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(ours.g[i], g[i], 2e-5 * 36) << i;
  EXPECT_EQ(ours.code, 2);
  EXPECT_EQ(ours.report, std::string(NIGGLI_HEAD) +
                             "   A =    4.000 B =    5.000 C =    6.000 ALPHA = 100.000 BETA = "
                             "100.000 GAMMA = 100.000\n");
}

TEST(Niggli, EqualBAndCAreOrderedByTheirProducts) {
  // B and C within 0.01 square Angstrom, |zeta| < |eta|: b and c are exchanged (step A2).
  const Mat3 g = test::metricOf(4, 5, 5.0008f, 75, 80, 85);
  const Outcome ours = runNiggli(test::toDouble(g));
  TwinCell cell;
  cell.g = ours.g;
  LATANAL(cell);
  EXPECT_NEAR(cell.b, 5.0008f, 1e-5);
  EXPECT_NEAR(cell.c, 5.0f, 1e-5);
  EXPECT_NEAR(cell.beta * RADDEG, 85.0f, 1e-3);
  EXPECT_NEAR(cell.gamma * RADDEG, 80.0f, 1e-3);
}

// c = (-2 + d, -2.5, 4) with d = 0.0005: the sum A + B + xi + eta + zeta is 8 d = 0.004, inside
// EPSN with 2 (eta + A) + zeta > 0, so A8 applies; the next pass finds the sum -0.004 and applies
// it again, and so on: the tolerance makes the reduction cycle. The step limit ends it with a
// basis of the same lattice.
TEST(Niggli, StepLimitEndsACyclingReduction) {
  const DMat3 l{4, 0, 0, 0, 5, 0, -2 + 0.0005, -2.5, 4};
  const DMat3 gin = metricOfBasis(l);
  const Outcome ours = runNiggli(gin);
  EXPECT_EQ(ours.report.rfind(NIGGLI_HEAD, 0), 0u);
  const Params p = paramsOfMetric(test::toDouble(ours.g));
  EXPECT_NEAR(p.a, 4, 1e-4);
  EXPECT_NEAR(p.b, 5, 1e-4);
  EXPECT_NEAR(p.c, std::sqrt(gin[8]), 1e-3);
  EXPECT_NEAR(std::sqrt(test::ddet(test::toDouble(ours.g))), 80, 1e-2);  // 4 x 5 x 4
}

// The primitive cell of a body-centred cubic lattice (a = 4): A = B = C = 12 and the three
// doubled products -8 make A + B + xi + eta + zeta zero in real arithmetic, so rounding of the
// starting parameters decides the strict tests of step A8 and the reduction cycles through
// equivalent cells. The step limit ends it with a basis of the same lattice (three equal
// lengths, the volume 32 kept); the angles are those of the pass it stopped at.
TEST(Niggli, BodyCentredCubicEndsAtTheStepLimit) {
  std::mt19937 rng(32);
  const DMat3 prim{-2, 2, 2, 2, -2, 2, 2, 2, -2};  // columns: the primitive vectors of I
  for (int s = 0; s < 5; ++s) {
    const DMat3 l = s == 0 ? prim : test::dmul(prim, randomUnimodular(rng, 4, 2));
    const Outcome ours = runNiggli(metricOfBasis(l));
    const Params p = paramsOfMetric(test::toDouble(ours.g));
    for (double len : {p.a, p.b, p.c}) EXPECT_NEAR(len, std::sqrt(12.0), 1e-4);
    EXPECT_NEAR(std::sqrt(test::ddet(test::toDouble(ours.g))), 32, 1e-3);
  }
}

TEST(Niggli, DegenerateMetricsEndAndReport) {
  const DMat3 zero{};
  const DMat3 nan{NAN, 0, 0, 0, 1, 0, 0, 0, 1};
  const DMat3 flat{16, 0, 0, 0, 16, 16, 0, 16, 16};  // b = c: volume 0
  for (const DMat3& g : {zero, nan, flat}) {
    const Outcome ours = runNiggli(g);
    EXPECT_EQ(ours.report.rfind(NIGGLI_HEAD, 0), 0u);
  }
}

}  // namespace
}  // namespace dravo
