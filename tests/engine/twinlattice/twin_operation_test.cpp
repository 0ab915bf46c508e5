// The twin operation of a pair: hand-computed matrices, the worked case of the twinning
// dictionary, the decimal entries, the TwinCrys lattice-type codes, and the properties of the
// operation on a sweep of pairs found by brute force over every crystal family and lattice.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "lattice/lattice.h"
#include "twin_law_properties.h"
#include "twinlattice/twin_operation.h"

namespace dravo {
namespace {

using test::IRows;
using test::IVec;
using test::RationalOperation;

RationalOperation rationalOf(const TwinOperation& op) { return {op.direct, op.denominator}; }

// Matrices worked out by hand from M = I - 2 [uvw](hkl) / X (reflection) and its negative
// (rotation), by rows over the least denominator.
TEST(TwinOperation, HandComputedMatrices) {
  using T = TwinOperationType;
  struct Case {
    Triple hkl, uvw;
    T type;
    IRows direct;
    std::int64_t d;
  };
  const Case cases[] = {
      // The dictionary's worked case: point group 3, two-fold axis [1 1 0], pair (1 1 0)/[1 1 0].
      {{1, 1, 0}, {1, 1, 0}, T::TwofoldRotation, {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, 1},
      // The same pair as a mirror: X = 2, 2I - 2 u h = (0 -2 0 / -2 0 0 / 0 0 2), halved.
      {{1, 1, 0}, {1, 1, 0}, T::Reflection, {{{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}}, 1},
      {{0, 0, 1}, {0, 0, 1}, T::Reflection, {{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, 1},
      {{0, 0, 1}, {0, 0, 1}, T::TwofoldRotation, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, 1},
      // Cubic (1 1 1): X = 3, entries 1/3 and -2/3.
      {{1, 1, 1}, {1, 1, 1}, T::Reflection, {{{1, -2, -2}, {-2, 1, -2}, {-2, -2, 1}}}, 3},
      // (1 0 1)/[2 0 1]: X = 3, 3I - 2 u h = (-1 0 -4 / 0 3 0 / -2 0 1).
      {{1, 0, 1}, {2, 0, 1}, T::Reflection, {{{-1, 0, -4}, {0, 3, 0}, {-2, 0, 1}}}, 3},
      // (0 3 1)/[0 1 3]: X = 6, 6I - 2 u h = (6 0 0 / 0 0 -2 / 0 -18 0), over 6 -> d = 3.
      {{0, 3, 1}, {0, 1, 3}, T::Reflection, {{{3, 0, 0}, {0, 0, -1}, {0, -9, 0}}}, 3},
      // X < 0 gives the same operation as the opposite direction.
      {{1, 0, 0}, {-1, 0, 0}, T::Reflection, {{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1},
      // Multiples of the indices give the same operation.
      {{2, 2, 0}, {3, 3, 0}, T::TwofoldRotation, {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, 1},
  };
  for (const Case& c : cases) {
    const auto op = twinOperation(c.hkl, c.uvw, c.type);
    ASSERT_TRUE(op.has_value());
    EXPECT_EQ(op->type, c.type);
    EXPECT_EQ(op->denominator, c.d) << c.hkl[0] << c.hkl[1] << c.hkl[2];
    EXPECT_EQ(op->direct, c.direct) << c.hkl[0] << c.hkl[1] << c.hkl[2];
    EXPECT_EQ(op->reciprocal, test::itranspose(c.direct));
  }
}

TEST(TwinOperation, NoOperationWithoutAPair) {
  // [1 -1 0] lies in (1 1 0): X = 0.
  EXPECT_FALSE(twinOperation({1, 1, 0}, {1, -1, 0}, TwinOperationType::Reflection));
  EXPECT_FALSE(twinOperation({0, 0, 0}, {1, 0, 0}, TwinOperationType::TwofoldRotation));
  // Indices whose products would leave 64-bit integers.
  EXPECT_FALSE(twinOperation({2000000000, 1, 0}, {1, 0, 0}, TwinOperationType::Reflection));
  EXPECT_TRUE(twinOperation({1000000, 1, 0}, {1000000, 0, 1}, TwinOperationType::Reflection));
}

TEST(TwinOperation, TypeAndItsName) {
  EXPECT_EQ(twinOperationTypeFor(elementKindOf(0)), TwinOperationType::Reflection);
  EXPECT_EQ(twinOperationTypeFor(elementKindOf(1)), TwinOperationType::TwofoldRotation);
  EXPECT_EQ(twinOperationTypeFor(elementKindOf(-3)), TwinOperationType::TwofoldRotation);
  EXPECT_EQ(twinOperationTypeName(TwinOperationType::Reflection), "reflection");
  EXPECT_EQ(twinOperationTypeName(TwinOperationType::TwofoldRotation), "twofold rotation");
}

TEST(TwinOperation, DecimalEntries) {
  struct Case {
    std::int64_t n, d;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {1, 1, 6, "1"},           {0, 3, 6, "0"},           {-6, 3, 6, "-2"},
      {1, 3, 6, "0.333333"},    {-2, 3, 6, "-0.666667"},  {1, 2, 6, "0.500000"},
      {7, 2, 6, "3.500000"},    {-1, 6, 6, "-0.166667"},  {1999999, 2000000, 6, "1.000000"},
      {-3999999, 2000000, 6, "-2.000000"}, {1, 8, 2, "0.13"}, {5, 3, 0, "2"},
  };
  for (const Case& c : cases) {
    TwinOperation op;
    op.direct[1][2] = c.n;
    op.denominator = c.d;
    EXPECT_EQ(decimalEntry(op, 2, 3, c.decimals), c.text) << c.n << "/" << c.d;
  }
}

// -M in the point group: the two-fold rotation about the row normal to a twin plane, or the
// reflection through the plane normal to a twin axis, an operation of the group.
TEST(TwinOperation, OppositeInThePointGroup) {
  using T = TwinOperationType;
  struct Case {
    int group;
    T type;
    Triple hkl, uvw;
    bool opposite;
    const char* why;
  };
  const Case cases[] = {
      {25, T::TwofoldRotation, {1, 1, 0}, {1, 1, 0}, false, "3: no mirror (1 1 0)"},
      {3, T::Reflection, {0, 1, 0}, {0, 1, 0}, true, "121 with m(010): 2/m"},
      {3, T::Reflection, {0, -1, 0}, {0, -2, 0}, true, "the same line, other sign and length"},
      {3, T::Reflection, {1, 0, 0}, {1, 0, 0}, false, "121 has no two-fold [100]"},
      {6, T::TwofoldRotation, {0, 1, 0}, {0, 1, 0}, true, "1m1 with 2[010]: 2/m"},
      {17, T::Reflection, {0, 0, 1}, {0, 0, 1}, true, "4 holds 2[001]: 4/m"},
      {18, T::Reflection, {0, 0, 1}, {0, 0, 1}, true, "-4 holds 2[001]"},
      {17, T::Reflection, {1, 0, 0}, {1, 0, 0}, false, "4 has no 2[100]"},
      {25, T::Reflection, {0, 0, 1}, {0, 0, 1}, false, "3[001] holds no two-fold"},
      {26, T::Reflection, {1, 1, 1}, {1, 1, 1}, false, "3[111] (rhombohedral axes) neither"},
      {37, T::Reflection, {0, 0, 1}, {0, 0, 1}, false, "-3 of -3m holds no two-fold"},
      {29, T::Reflection, {2, -1, 0}, {1, 0, 0}, true, "32 holds 2[100]"},
      {42, T::Reflection, {0, 0, 1}, {0, 0, 1}, false, "-6 = 3/m holds no two-fold"},
      {41, T::Reflection, {0, 0, 1}, {0, 0, 1}, true, "6 holds 2[001]: 6/m"},
      {49, T::TwofoldRotation, {1, 1, 0}, {1, 1, 0}, false, "23 has no mirror (110)"},
      {52, T::TwofoldRotation, {1, -1, 0}, {1, -1, 0}, true, "-43m has the mirror (1-10)"},
      // Hexagonal axes: the mirror normal to a has Miller indices (2 -1 0), a mirror of 3m1;
      // 31m has the mirrors normal to [2 1 0], [1 2 0], [1 -1 0] only: (1 0 0), (0 1 0), (1 -1 0).
      {35, T::TwofoldRotation, {2, -1, 0}, {1, 0, 0}, true, "3m1 + 2[100] = -3m1"},
      {36, T::TwofoldRotation, {2, -1, 0}, {1, 0, 0}, false, "31m has no mirror normal to a"},
      {36, T::TwofoldRotation, {1, 0, 0}, {2, 1, 0}, true, "31m + 2[210] = -31m"},
      {44, T::TwofoldRotation, {0, 0, 1}, {0, 0, 1}, false, "622: no mirror"},
      {16, T::Reflection, {1, 1, 0}, {1, 1, 0}, false, "mmm: centrosymmetric"},
      {1, T::Reflection, {0, 0, 1}, {0, 0, 1}, false, "1: no two-fold rotation"},
      {0, T::Reflection, {0, 0, 1}, {0, 0, 1}, false, "no group"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(oppositeIsGroupOperation(c.group, c.type, c.hkl, c.uvw), c.opposite) << c.why;
}

TEST(TwinOperation, CifLatticeTypes) {
  EXPECT_EQ(cifLatticeType(1, true), "mt_I");
  EXPECT_EQ(cifLatticeType(1, false), "mt_II");
  EXPECT_EQ(cifLatticeType(2, true), "mt_I");
  EXPECT_EQ(cifLatticeType(2, false), "mt_II");
  for (bool opposite : {false, true}) {
    EXPECT_EQ(cifLatticeType(3, opposite), "pmt");
    EXPECT_EQ(cifLatticeType(4, opposite), "rmt");
    EXPECT_EQ(cifLatticeType(5, opposite), "rpmt");
    EXPECT_EQ(cifLatticeType(6, opposite), "rmt");
    EXPECT_EQ(cifLatticeType(7, opposite), "rpmt");
    EXPECT_EQ(cifLatticeType(0, opposite), "");
    EXPECT_EQ(cifLatticeType(8, opposite), "");
  }
}

// ---- The sweep ------------------------------------------------------------------------------

struct Crystal {
  const char* name;
  int latt;  // lattice code of the cell as given (1 for rhombohedral axes)
  double a, b, c, alpha, beta, gamma;
};

const Crystal kCrystals[] = {
    {"triclinic P", 1, 5.1, 6.3, 7.2, 81.0, 95.0, 103.0},
    {"triclinic C", 7, 8.137, 12.785, 7.159, 94.26, 116.60, 87.71},
    {"monoclinic P", 1, 5.677, 15.2, 6.284, 90, 114.08, 90},
    {"monoclinic C", 7, 8.562, 12.996, 7.193, 90, 116.01, 90},
    {"monoclinic A", 5, 5.677, 15.2, 6.284, 90, 114.08, 90},
    {"orthorhombic P", 1, 4.961, 7.967, 5.74, 90, 90, 90},
    {"orthorhombic B", 6, 6.993, 6.245, 6.995, 90, 90, 90},
    {"orthorhombic I", 2, 5.1, 6.2, 7.3, 90, 90, 90},
    {"orthorhombic F", 4, 5.1, 6.2, 7.3, 90, 90, 90},
    {"tetragonal P", 1, 4.594, 4.594, 2.959, 90, 90, 90},
    {"tetragonal I", 2, 3.785, 3.785, 9.514, 90, 90, 90},
    {"hexagonal P", 1, 3.25, 3.25, 5.207, 90, 90, 120},
    {"trigonal R obverse", 3, 4.99, 4.99, 17.062, 90, 90, 120},
    {"trigonal R reverse", 8, 4.99, 4.99, 17.062, 90, 90, 120},
    {"rhombohedral axes", 1, 6.375, 6.375, 6.375, 46.08, 46.08, 46.08},
    {"cubic P", 1, 5.0, 5.0, 5.0, 90, 90, 90},
    {"cubic I", 2, 2.8665, 2.8665, 2.8665, 90, 90, 90},
    {"cubic F", 4, 5.463, 5.463, 5.463, 90, 90, 90},
};

std::int64_t gcd3(const IVec& v) {
  return std::gcd(std::llabs(v[0]), std::gcd(std::llabs(v[1]), std::llabs(v[2])));
}

// Coprime, first non-zero index positive; empty for the zero triple.
bool canonicalTriple(IVec& v) {
  const std::int64_t g = gcd3(v);
  if (g == 0) return false;
  for (auto& x : v) x /= g;
  const std::int64_t first = v[0] != 0 ? v[0] : (v[1] != 0 ? v[1] : v[2]);
  if (first < 0)
    for (auto& x : v) x = -x;
  return true;
}

std::vector<IVec> triplesUpTo(int bound) {
  std::vector<IVec> out;
  for (int i = -bound; i <= bound; ++i)
    for (int j = -bound; j <= bound; ++j)
      for (int k = -bound; k <= bound; ++k) {
        IVec v{i, j, k};
        if (!canonicalTriple(v)) continue;
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
      }
  return out;
}

IRows rowsOf(const IMat3& m) {  // column-by-column storage to rows
  IRows r{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r[i - 1][j - 1] = m[at(i, j)];
  return r;
}

// Twin index of the pair in the primitive cell, from its own coprime primitive indices.
int primitiveTwinIndex(const IVec& hkl, const IVec& uvw, const IRows& toPrimitive,
                       const IRows& toConventional) {
  IVec hp = test::iapply(test::itranspose(toPrimitive), hkl);
  IVec up = test::iapply(toConventional, uvw);
  canonicalTriple(hp);
  canonicalTriple(up);
  const std::int64_t n = std::llabs(hp[0] * up[0] + hp[1] * up[1] + hp[2] * up[2]);
  return static_cast<int>(n % 2 == 1 ? n : n / 2);
}

// For every crystal, every plane up to index 2 with its most nearly normal direction up to
// index 4 (reflection twins), and every direction up to index 2 with its most nearly normal
// plane up to index 4 (rotation twins); the pairs are found here, by brute force, in double
// precision.
TEST(TwinOperation, PropertiesOnASweepOfPairs) {
  const std::vector<IVec> examined = triplesUpTo(2), partners = triplesUpTo(4);
  std::map<std::string, int> exactPairs, exactIndexOne, obliquePairs;
  int pairs = 0;
  for (const Crystal& cr : kCrystals) {
    const test::DRows g = test::metricOf(cr.a, cr.b, cr.c, cr.alpha, cr.beta, cr.gamma);
    const LatticeType& lt = latticeType(cr.latt);
    const IRows toPrimitive = rowsOf(lt.conv2prim);
    const IRows toConventional = rowsOf(lt.prim2conv);
    const std::int64_t k = cr.latt == 1 ? 1 : (cr.latt == 3 || cr.latt == 8 ? 3 : 2);
    for (TwinOperationType type :
         {TwinOperationType::Reflection, TwinOperationType::TwofoldRotation}) {
      const bool planes = type == TwinOperationType::Reflection;
      for (const IVec& e : examined) {
        IVec best{};
        double bestObl = 1e9;
        for (const IVec& p : partners) {
          const IVec& hkl = planes ? e : p;
          const IVec& uvw = planes ? p : e;
          if (hkl[0] * uvw[0] + hkl[1] * uvw[1] + hkl[2] * uvw[2] == 0) continue;
          const double obl = test::obliquityDegrees(g, hkl, uvw);
          if (obl < bestObl - 1e-9) bestObl = obl, best = p;
        }
        const IVec hkl = planes ? e : best, uvw = planes ? best : e;
        const Triple h = {int(hkl[0]), int(hkl[1]), int(hkl[2])};
        const Triple u = {int(uvw[0]), int(uvw[1]), int(uvw[2])};
        const auto op = twinOperation(h, u, type);
        ASSERT_TRUE(op.has_value());
        const RationalOperation m = rationalOf(*op);
        const std::string what = std::string(cr.name) + (planes ? " plane " : " axis ") +
                                 std::to_string(e[0]) + " " + std::to_string(e[1]) + " " +
                                 std::to_string(e[2]);
        ++pairs;

        // Exact: an involution of determinant -1 (reflection) or +1 (rotation), trace +-1, the
        // least denominator dividing X, M^T the transpose.
        const std::int64_t x = hkl[0] * uvw[0] + hkl[1] * uvw[1] + hkl[2] * uvw[2];
        EXPECT_TRUE(test::isInvolution(m)) << what;
        const int s = planes ? 1 : -1;
        EXPECT_EQ(test::idet(m.n), -s * m.d * m.d * m.d) << what;
        EXPECT_EQ(m.n[0][0] + m.n[1][1] + m.n[2][2], s * m.d) << what;
        EXPECT_EQ(std::llabs(x) % m.d, 0) << what;
        std::int64_t common = m.d;
        for (const auto& row : m.n)
          for (std::int64_t v : row) common = std::gcd(common, std::llabs(v));
        EXPECT_EQ(common, 1) << what;
        EXPECT_EQ(op->reciprocal, test::itranspose(op->direct)) << what;

        // The mesh of the plane fixed and the row reversed (reflection), or the reverse; on
        // Miller indices M^T reverses (hkl) (reflection) or keeps it.
        EXPECT_TRUE(test::mapsTo(m, uvw, -s)) << what;
        for (const IVec& t : test::meshVectors(hkl)) EXPECT_TRUE(test::mapsTo(m, t, s)) << what;
        EXPECT_TRUE(test::mapsTo({op->reciprocal, op->denominator}, hkl, -s)) << what;

        // At zero obliquity an isometry; with twin index 1 also integral in a primitive basis
        // of the crystal lattice.
        const double dev = test::metricDeviation(m, g);
        // (acos near 1 leaves about 1e-6 degree of rounding; the oblique pairs found here are
        // all far above 1e-4 degree.)
        if (bestObl < 1e-4) {
          ++exactPairs[cr.name];
          EXPECT_LT(dev, 1e-9) << what;
          // With a higher index M keeps only the twin lattice, not the crystal lattice.
          const bool indexOne = primitiveTwinIndex(hkl, uvw, toPrimitive, toConventional) == 1;
          if (indexOne) ++exactIndexOne[cr.name];
          EXPECT_EQ(test::integralInPrimitiveBasis(m, toPrimitive, k, toConventional), indexOne)
              << what;
        } else {
          ++obliquePairs[cr.name];
          EXPECT_GT(dev, 1e-9) << what;  // no isometry when [uvw] is not normal to (hkl)
        }
      }
    }
  }
  // The sweep holds what it is for: exact pairs of index 1 in every lattice of holohedral
  // metric, oblique pairs in every crystal.
  for (const char* name : {"orthorhombic P", "orthorhombic B", "orthorhombic I",
                           "orthorhombic F", "tetragonal P", "tetragonal I", "hexagonal P",
                           "trigonal R obverse", "trigonal R reverse", "rhombohedral axes",
                           "cubic P", "cubic I", "cubic F", "monoclinic C", "monoclinic A"})
    EXPECT_GT(exactIndexOne[name], 0) << name;
  for (const Crystal& cr : kCrystals) {
    if (std::string(cr.name).rfind("cubic", 0) == 0) continue;  // every [hkl] is normal to (hkl)
    EXPECT_GT(obliquePairs[cr.name], 0) << cr.name;
  }
  EXPECT_GT(pairs, 1000);
}

}  // namespace
}  // namespace dravo
