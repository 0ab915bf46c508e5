// Reference tables: crystallographic truths the entries must satisfy, padded widths, and the
// shape of the table listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "output/report.h"
#include "geometry_test_support.h"

namespace dravo {
namespace {

IMat3 imul(const IMat3& x, const IMat3& y) {
  IMat3 r{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 3; ++k) r[at(i, j)] += x[at(i, k)] * y[at(k, j)];
  return r;
}

int idet(const IMat3& m) {
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
         m[6] * (m[1] * m[5] - m[4] * m[2]);
}

TEST(LatticeTypes, CentringMatricesAreInverseAndCountLatticePoints) {
  const char letters[] = "PIRFABCR";
  const int points[] = {1, 2, 3, 4, 2, 2, 2, 3};  // lattice points per conventional cell
  const int scale[] = {1, 2, 3, 2, 2, 2, 2, 3};   // 1 / C2PFACT
  for (int l = 1; l <= 8; ++l) {
    const LatticeType& t = latticeType(l);
    EXPECT_EQ(t.letter, letters[l - 1]);
    EXPECT_EQ(std::strlen(t.setname), 25u);
    EXPECT_EQ(t.p2cfact, 1.0f);
    EXPECT_EQ(idet(t.prim2conv), points[l - 1]) << l;
    // C2PFACT CONV2PRIM is the inverse of PRIM2CONV: the integer product is (1/C2PFACT) I, and
    // the primitive cell holds 1/points of the conventional volume.
    const IMat3 prod = imul(t.conv2prim, t.prim2conv);
    const IMat3 prod2 = imul(t.prim2conv, t.conv2prim);
    for (int i = 0; i < 9; ++i) {
      const int diag = (i % 4 == 0) ? scale[l - 1] : 0;
      EXPECT_EQ(prod[i], diag) << l;
      EXPECT_EQ(prod2[i], diag) << l;
    }
    EXPECT_EQ(t.c2pfact * static_cast<float>(scale[l - 1]), 1.0f) << l;
    const int c2pdet = idet(t.conv2prim);  // det(C2PFACT CONV2PRIM) = 1 / points
    EXPECT_EQ(c2pdet * points[l - 1], scale[l - 1] * scale[l - 1] * scale[l - 1]) << l;
  }
  EXPECT_EQ(std::string(latticeType(3).setname), "OBVERSE SETTING          ");
  EXPECT_EQ(std::string(latticeType(8).setname), "REVERSE SETTING          ");
  EXPECT_EQ(std::string(latticeType(1).setname), std::string(25, ' '));
  unsigned bits = 0;
  std::memcpy(&bits, &latticeType(3).c2pfact, sizeof bits);
  EXPECT_EQ(bits, 0x3EAAAAABu);
}

// The conventional matrix element (1,2) of the reverse setting is 1: rows -2 1 1; -1 -1 2; 1 1 1.
TEST(LatticeTypes, StoredColumnByColumn) {
  const IMat3& q = latticeType(8).conv2prim;
  EXPECT_EQ(q[at(1, 1)], -2);
  EXPECT_EQ(q[at(1, 2)], 1);
  EXPECT_EQ(q[at(2, 1)], -1);
  EXPECT_EQ(q[at(2, 3)], 2);
  const IMat3& p = latticeType(3).prim2conv;  // rows 1 0 1; -1 1 1; 0 -1 1
  EXPECT_EQ(p[at(2, 1)], -1);
  EXPECT_EQ(p[at(3, 2)], -1);
  EXPECT_EQ(p[at(1, 3)], 1);
}

TEST(PointGroups, HolohedriesAndSymbols) {
  const int holohedral[] = {2, 9, 10, 11, 16, 24, 37, 38, 48, 53};
  for (int g = 1; g <= 53; ++g) {
    const PointGroup& p = pointGroup(g);
    EXPECT_EQ(std::strlen(p.sym), 5u) << g;
    EXPECT_NE(std::find(std::begin(holohedral), std::end(holohedral), p.holo),
              std::end(holohedral)) << g;
    EXPECT_EQ(pointGroup(p.holo).holo, p.holo) << g;  // a holohedry is its own holohedry
    // A group is a subgroup of its holohedry, and of the holohedry of its lattice: on a
    // rhombohedral lattice -3m in the same axes.
    const bool rhombohedral = admitsLattice(g, LATT_R_OBVERSE);
    for (int h : {p.holo, latticeHolohedry(g, rhombohedral)}) {
      EXPECT_TRUE(isGroupOperation(h, byRows(-1, 0, 0, 0, -1, 0, 0, 0, -1))) << g;
      const GroupOperations& ops = groupOperations(g);
      for (int i = 0; i < ops.order; ++i) EXPECT_TRUE(isGroupOperation(h, ops.ops[i])) << g;
    }
  }
  EXPECT_EQ(pointGroup(12).holo, 16);
  EXPECT_EQ(std::string(pointGroup(1).sym), "1    ");
  EXPECT_EQ(std::string(pointGroup(37).sym), "-3m H");
  EXPECT_EQ(std::string(pointGroup(53).sym), "m-3m ");
}

// The holohedry of the lattice: HOLO for the lattice the group is given on, -3m (hexagonal
// axes) for the groups 3 and -3 in hexagonal axes on a rhombohedral lattice.
TEST(PointGroups, LatticeHolohedry) {
  for (int g = 1; g <= 53; ++g) {
    const PointGroup& p = pointGroup(g);
    const bool onlyR = !admitsLattice(g, LATT_P);
    EXPECT_EQ(latticeHolohedry(g, onlyR), p.holo) << g;
    if (admitsLattice(g, LATT_R_OBVERSE) && !onlyR) {
      EXPECT_EQ(latticeHolohedry(g, true), g == 25 || g == 27 ? 37 : p.holo) << g;
    }
  }
  EXPECT_EQ(pointGroup(25).holo, 48);
  EXPECT_EQ(latticeHolohedry(0, true), 0);
}

TEST(Names, TwinTypesAndFamilies) {
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(std::strlen(TWTYPE(k)), 42u);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(std::strlen(FAMNAME(k)), 12u);
  EXPECT_EQ(std::string(TWTYPE(1)), "TWINNING BY SYNGONIC MEROHEDRY            ");
  EXPECT_EQ(std::string(TWTYPE(7)), "TWINNING BY RETICULAR PSEUDO-POLYHOLOHEDRY");
  EXPECT_EQ(std::string(FAMNAME(4)), "RHOMBOHEDRAL");
  EXPECT_EQ(std::string(FAMNAME(6)), "CUBIC       ");
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every group gets an empty line, its header, its AXES and PLANES lines, on both streams; the
// lattice types go to the report only. (The exact layout is compared end to end elsewhere.)
TEST(TableListing, EveryGroupHasItsLines) {
  test::MemoryOutput mem;
  writeTableListing(mem.out);
  const std::vector<std::string> con = linesOf(mem.console.str());
  const std::vector<std::string> rep = linesOf(mem.report.str());
  ASSERT_EQ(con.size(), 53u * 4);
  ASSERT_EQ(rep.size(), 53u * 4 + 8 * 6);
  for (int g = 1; g <= 53; ++g) {
    const PointGroup& p = pointGroup(g);
    char head[32];
    std::snprintf(head, sizeof head, "  %2d(%2d)  %s", g, p.holo, p.sym);
    for (const std::vector<std::string>* lines : {&con, &rep}) {
      const std::size_t k = 4 * (g - 1);
      EXPECT_EQ((*lines)[k], "");
      EXPECT_EQ((*lines)[k + 1].rfind(head, 0), 0u) << (*lines)[k + 1];
      EXPECT_EQ((*lines)[k + 2].rfind("  AXES  ", 0), 0u) << g;
      EXPECT_EQ((*lines)[k + 3].rfind("  PLANES", 0), 0u) << g;
      // "  AXES  ", 7 blanks, then 11 characters per triple less the 2 closing blanks.
      const SymmetryElements e = symmetryElements(g);
      const std::size_t naxes = e.twofoldAxes.size(), nplanes = e.mirrorPlanes.size();
      EXPECT_EQ((*lines)[k + 2].size(), naxes == 0 ? 8u : 13u + 11u * naxes) << g;
      EXPECT_EQ((*lines)[k + 3].size(), nplanes == 0 ? 8u : 13u + 11u * nplanes) << g;
    }
  }
  EXPECT_EQ(rep[53 * 4 + 1].rfind("  LATTICE TYPE: P", 0), 0u);
  EXPECT_EQ(rep[53 * 4 + 6 * 2 + 1], "  LATTICE TYPE: R  OBVERSE SETTING          ");
  // Row 3 of the reverse setting: PRIM2CONV 0 1 1, one third of CONV2PRIM 1 1 1.
  EXPECT_EQ(rep.back(), "   0.00   1.00   1.00        0.33   0.33   0.33");
  EXPECT_EQ(rep[rep.size() - 3], "  -1.00   0.00   1.00       -0.67   0.33   0.33");
}

}  // namespace
}  // namespace dravo
