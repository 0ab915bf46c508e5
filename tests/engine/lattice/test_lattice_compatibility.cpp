// A point group and a lattice against an independent derivation: gemmi's operations and
// centring vectors decide which lattices a group admits, and a search of every small integer
// matrix that keeps an exact metric of the setting and the lattice's nodes gives the holohedry
// of the lattice.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "point_group_reference.h"

namespace dravo {
namespace {

using test::Ints;
using test::IntMetric;
using test::Rows;

bool isCentring(const std::vector<Ints>& centring, Ints t) {
  for (long long& x : t) x = ((x % 6) + 6) % 6;
  return std::find(centring.begin(), centring.end(), t) != centring.end();
}

// Every operation carries every centring translation to one of the lattice's translations.
bool keepsCentring(const std::vector<Rows>& ops, const std::vector<Ints>& centring) {
  for (const Rows& r : ops)
    for (const Ints& t : centring)
      if (!isCentring(centring, test::times(r, t))) return false;
  return true;
}

std::vector<Rows> gemmiRotations(int group) {
  std::vector<Rows> out;
  for (const test::ReferenceOperation& o : test::referenceOperations(group)) out.push_back(o.r);
  return out;
}

const char* const LATTICE_NAMES[9] = {"", "P", "I", "R obverse", "F", "A", "B", "C", "R reverse"};

// A group in a conventional cell admits a lattice exactly when its operations keep the
// centring, less the lattices a trigonal setting in hexagonal axes does not name (321 is given
// on P, 32(H) on R). A cell in rhombohedral axes is primitive: the R codes say the lattice is R.
TEST(LatticeCompatibility, TheGroupsOperationsKeepTheCentringOfEveryLatticeAdmitted) {
  int admitted = 0;
  for (int g = 1; g <= 53; ++g) {
    const PointGroup& p = pointGroup(g);
    const std::vector<Rows> ops = gemmiRotations(g);
    ASSERT_FALSE(ops.empty()) << g;
    for (int l = 1; l <= 8; ++l) {
      SCOPED_TRACE("point group " + std::to_string(g) + ", lattice " + LATTICE_NAMES[l]);
      const bool admits = admitsLattice(g, l);
      admitted += admits;
      if (p.setting == CellSetting::RhombohedralAxes) {
        EXPECT_EQ(admits, isRhombohedral(l));
        continue;
      }
      const bool kept = keepsCentring(ops, test::centringInSixths(l));
      if (p.lattice == LatticeRule::Operations) {
        EXPECT_EQ(admits, kept);
      }
      if (admits) {
        EXPECT_TRUE(kept);
      }
    }
  }
  // Triclinic 2 x 8, monoclinic 9 x 6, orthorhombic 5 x 6, tetragonal 8 x 4 (P I F C), 3 and
  // -3 in hexagonal axes 2 x 3, the eight settings of R 8 x 2, the six trigonal settings of P,
  // hexagonal 8 x 1, cubic 5 x 3 (P I F).
  EXPECT_EQ(admitted, 16 + 54 + 30 + 32 + 6 + 16 + 6 + 8 + 15);
}

TEST(LatticeCompatibility, NoMonoclinicGroupOnAnRLattice) {
  for (int g = 3; g <= 11; ++g)
    for (int l = 1; l <= 8; ++l) EXPECT_EQ(admitsLattice(g, l), !isRhombohedral(l)) << g << " " << l;
  for (int l = 1; l <= 8; ++l) EXPECT_TRUE(admitsLattice(1, l) && admitsLattice(2, l)) << l;
  EXPECT_FALSE(admitsLattice(0, 1));
  EXPECT_FALSE(admitsLattice(3, 9));
}

long long form(const IntMetric& g, const Ints& x, const Ints& y) {
  long long s = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += x[i] * g[i][j] * y[j];
  return s;
}

// R^T G R = G: the matrix keeps lengths and angles.
bool keepsMetric(const Rows& r, const IntMetric& g) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const Ints ci{r[0][i], r[1][i], r[2][i]}, cj{r[0][j], r[1][j], r[2][j]};
      if (form(g, ci, cj) != g[i][j]) return false;
    }
  return true;
}

// The symmetry of a lattice with the exact metric of a setting: every integer matrix with
// entries -1..1 (the operations of the holohedries in their own axes have no others) that keeps
// the metric and carries the lattice's nodes into nodes.
std::vector<Rows> latticeSymmetry(const IntMetric& g, const std::vector<Ints>& centring) {
  std::vector<Rows> out;
  for (int code = 0; code < 19683; ++code) {
    Rows r{};
    int c = code;
    for (int k = 0; k < 9; ++k, c /= 3) r[k / 3][k % 3] = c % 3 - 1;
    if (keepsMetric(r, g) && keepsCentring({r}, centring)) out.push_back(r);
  }
  return out;
}

Rows rowsOf(const IMat3& m) {
  Rows r{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r[i - 1][j - 1] = m[at(i, j)];
  return r;
}

TEST(LatticeCompatibility, LatticeHolohedryIsTheSymmetryOfTheLattice) {
  std::map<std::pair<CellSetting, int>, std::vector<Rows>> symmetryOf;  // by setting and nodes
  for (int g = 1; g <= 53; ++g) {
    const PointGroup& p = pointGroup(g);
    for (int l = 1; l <= 8; ++l) {
      if (!admitsLattice(g, l)) continue;
      SCOPED_TRACE("point group " + std::to_string(g) + ", lattice " + LATTICE_NAMES[l]);
      const bool rhomb = isRhombohedral(l) || p.rhombohedralLattice;
      // A cell in rhombohedral axes is the primitive cell of its lattice.
      const int nodes = p.setting == CellSetting::RhombohedralAxes ? LATT_P : l;
      auto known = symmetryOf.find({p.setting, nodes});
      if (known == symmetryOf.end())
        known = symmetryOf
                    .emplace(std::pair{p.setting, nodes},
                             latticeSymmetry(test::exactMetricOfSetting(p.setting),
                                             test::centringInSixths(nodes)))
                    .first;
      std::vector<Rows> expected = known->second;
      std::vector<Rows> got;
      const GroupOperations& h = groupOperations(latticeHolohedry(g, rhomb));
      for (int i = 0; i < h.order; ++i) got.push_back(rowsOf(h.ops[i]));
      std::sort(expected.begin(), expected.end());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, expected) << "holohedry " << latticeHolohedry(g, rhomb);
    }
  }
  EXPECT_EQ(latticeHolohedry(25, true), 37);
  EXPECT_EQ(latticeHolohedry(27, true), 37);
  EXPECT_EQ(latticeHolohedry(25, false), 48);
}

}  // namespace
}  // namespace dravo
