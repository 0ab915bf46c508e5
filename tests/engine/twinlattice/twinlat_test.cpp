// Twin lattice construction: the parity test, the centring letters, the index-1 flag.
#include <gtest/gtest.h>

#include <sstream>

#include "output/report.h"
#include "twinlattice/centring.h"
#include "twinlattice/twinlattice.h"

namespace dravo {
namespace {

struct Streams {
  std::ostringstream con, rep;
  Output out{con, &rep};
};

TEST(Center, TrueExactlyWhenEverySumIsEven) {
  struct Case {
    Triple a, b;
    bool centred;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, false},   {{1, 1, 0}, {1, -1, 0}, true},
      {{1, 1, 0}, {-1, 1, 0}, true},   {{-1, 1, 1}, {1, -1, 1}, true},
      {{1, 2, 3}, {1, 2, 4}, false},   {{-3, 5, 0}, {1, 1, 2}, true},
      {{0, 0, 1}, {0, 0, 1}, true},    {{2, 0, 0}, {0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    bool flag = !c.centred;  // written on every call
    CENTER(c.a, c.b, flag);
    EXPECT_EQ(flag, c.centred) << c.a[0] << c.a[1] << c.a[2] << " + " << c.b[0] << c.b[1] << c.b[2];
  }
}

// The letters of the lattice (a, b, c) = (D1, [uvw], D2).
TEST(Twinlat, CentringLetterOfTheTwinLattice) {
  struct Case {
    Triple d1, d2, uvw;
    char letter;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 'P'},     // no sum even in all components
      {{1, 1, 0}, {0, 0, 1}, {1, -1, 0}, 'C'},    // D1 + [uvw] = (2 0 0)
      {{1, 0, 0}, {0, 1, 0}, {1, 1, 2}, 'I'},     // S + [uvw] = (2 2 2), no face
      {{-1, 1, 1}, {1, 1, -1}, {1, -1, 1}, 'F'},  // all three faces, body odd
      {{1, 0, 0}, {0, 1, 1}, {0, 1, -1}, 'A'},    // D2 + [uvw] = (0 2 0)
      {{1, 1, 0}, {1, -1, 0}, {0, 0, 1}, 'B'},    // D1 + D2 = (2 0 0)
      // Reduced first: (2 2 0) is D1 = (1 1 0) and (0 0 -5) is D2 = (0 0 1).
      {{2, 2, 0}, {0, 0, -5}, {3, -3, 0}, 'C'},
  };
  for (const Case& c : cases) {
    InPlane inplane{{c.d1, c.d2}};
    Triple uvw = c.uvw;
    const TwinLatticeCentring found = TWINLAT(0.5f, 3, {0, 0, 1}, uvw, 16, 'P', inplane);
    EXPECT_EQ(found.letter, c.letter);
    EXPECT_FALSE(found.inconsistent);
    EXPECT_FALSE(found.flag);
  }
}

TEST(Twinlat, ReducesTheInPlaneDirectionsAndUvwInPlace) {
  InPlane inplane{{Triple{2, 2, 0}, Triple{0, 0, -5}}};
  Triple uvw{3, -3, 0};
  TWINLAT(0.0f, 1, {1, 1, 0}, uvw, 2, 'P', inplane);
  EXPECT_EQ(inplane.dir[0], (Triple{1, 1, 0}));
  EXPECT_EQ(inplane.dir[1], (Triple{0, 0, 1}));
  EXPECT_EQ(uvw, (Triple{1, -1, 0}));
}

TEST(Twinlat, PrimitiveLatticeKeepsTheLetterItHad) {
  InPlane inplane{{Triple{1, 0, 0}, Triple{0, 0, 1}}};
  Triple uvw{0, 1, 0};
  EXPECT_EQ(TWINLAT(0.5f, 2, {0, 1, 0}, uvw, 16, 'C', inplane).letter, 'C');
}

// Every combination of the four flags. Coprime directions never give the impossible ones (two
// even sums force the third; a centred body with a centred face forces an even direction), so
// they are checked on the decision itself.
TEST(Twinlat, CentringDecisionForEveryFlagCombination) {
  const std::string line = "  ** INCONSISTENT CENTRING SCHEME!! **\n";
  for (int bits = 0; bits < 16; ++bits) {
    const bool ab = bits & 1, bc = bits & 2, ac = bits & 4, body = bits & 8;
    const int faces = ab + bc + ac;
    char expected = 'X';  // the letter the pair had
    bool inconsistent = false;
    if (body) {
      if (faces == 0) expected = 'I'; else inconsistent = true;
    } else if (faces == 3) {
      expected = 'F';
    } else if (faces == 2) {
      inconsistent = true;
    } else if (faces == 1) {
      expected = ab ? 'C' : (bc ? 'A' : 'B');
    }
    Streams s;
    const CentringLetter found = centringLetter(ab, bc, ac, body, 'X');
    EXPECT_EQ(found.letter, expected) << bits;
    EXPECT_EQ(found.inconsistent, inconsistent) << bits;
    if (found.inconsistent) writeInconsistentCentring(s.out);  // the report's line
    EXPECT_EQ(s.rep.str(), inconsistent ? line : "") << bits;
    EXPECT_EQ(s.con.str(), "") << bits;  // report only
  }
}

TEST(Twinlat, IndexOneFlag) {
  struct Case {
    int nidx;
    float obl;  // degrees
    Triple hkl;
    int holog;
    bool flag;
  };
  const Case cases[] = {
      {1, 0.0f, {0, 1, 0}, 16, false},    // (0 1 0) is a mirror of mmm
      {1, 0.0f, {0, 1, 0}, 2, true},      // -1 has no mirror
      {1, 0.0f, {0, -1, 0}, 16, false},   // the same mirror
      {1, 0.0f, {1, 1, 0}, 16, true},     // no mirror of mmm
      {1, 0.0f, {1, 1, 0}, 24, false},    // a mirror of 4/mmm
      {1, 0.001f, {0, 1, 0}, 2, false},   // obliquity not exactly 0
      {2, 0.0f, {0, 1, 0}, 2, false},     // twin index 2
      {1, 0.0f, {-1, 1, 0}, 53, false},   // m-3m has the mirror (1 -1 0)
      // Hexagonal axes: (1 0 0) is the mirror of 6/mmm normal to [2 1 0], none of -3m.
      {1, 0.0f, {1, 0, 0}, 48, false},
      {1, 0.0f, {1, 0, 0}, 37, true},
      {1, 0.0f, {2, -1, 0}, 37, false},
  };
  for (const Case& c : cases) {
    InPlane inplane{{Triple{1, 0, 0}, Triple{0, 0, 1}}};
    Triple uvw{0, 1, 0};
    const bool flag = TWINLAT(c.obl, c.nidx, c.hkl, uvw, c.holog, 'P', inplane).flag;
    EXPECT_EQ(flag, c.flag) << c.nidx << " " << c.obl << " (" << c.hkl[0] << c.hkl[1] << c.hkl[2]
                            << ") holohedry " << c.holog;
  }
}

// The twin lattice of the plane (0 0 1) of a primitive lattice and a direction with N = w: the
// nodes with z a multiple of n (N odd: N, even: N / 2). The mesh is taken by the rectangular
// cell D1 = (-1 1 0), D2 = (1 1 0) of the square mesh seen as rhombic (D1 + D2 even), or by the
// primitive basis. Where the cell (D1, [uvw], D2) with the letter of TWINLAT is not the twin
// lattice (an even N with the node of layer n at a quarter position: (u, v) = (1, 0) or (0, 1)
// mod 2), it starts from (D1 + D2) / 2 = (0 1 0), (D2 - D1) / 2 = (1 0 0), lettered by hand:
// (uvw + c) / 2 a node gives A, (a + uvw) / 2 gives C.
TEST(TwinLatticeStart, RhombicMeshWithAnEvenNStartsFromThePrimitiveBasis) {
  struct Case {
    Triple d1, d2, uvw;
    char twinlat;  // the letter TWINLAT gives the cell (D1, [uvw], D2)
    bool mended;
    char letter;   // the letter of the start cell
  };
  const Case cases[] = {
      {{-1, 1, 0}, {1, 1, 0}, {1, 0, 2}, 'B', true, 'A'},   // N = 2: (uvw + q) / 2 = (1 0 1)
      {{-1, 1, 0}, {1, 1, 0}, {1, 0, 6}, 'B', true, 'A'},   // N = 6, n = 3: (1 0 3)
      {{-1, 1, 0}, {1, 1, 0}, {0, 1, 2}, 'B', true, 'C'},   // (p + uvw) / 2 = (0 1 1)
      {{-1, 1, 0}, {1, 1, 0}, {2, 1, 4}, 'B', true, 'C'},   // N = 4, n = 2: (1 1 2)
      {{-1, 1, 0}, {1, 1, 0}, {1, 1, 2}, 'F', false, 'F'},  // node of layer 1 at a face centre
      {{-1, 1, 0}, {1, 1, 0}, {1, 0, 3}, 'B', false, 'B'},  // odd N: the mesh centring only
      {{0, 1, 0}, {1, 0, 0}, {1, 0, 2}, 'A', false, 'A'},   // primitive mesh basis
      {{0, 1, 0}, {1, 0, 0}, {1, 1, 5}, 'P', false, 'P'},
  };
  const Triple plane{0, 0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.uvw[0]) + " " + std::to_string(c.uvw[1]) + " " +
                 std::to_string(c.uvw[2]));
    Streams s;
    InPlane inplane{{c.d1, c.d2}};
    Triple uvw = c.uvw;
    std::vector<char> letters(1, 'P');
    letters[0] = TWINLAT(0.5f, 2, plane, uvw, 16, 'P', inplane).letter;
    ASSERT_EQ(letters[0], c.twinlat);
    EXPECT_EQ(generatesTwinLattice(plane, uvw, c.d1, uvw, c.d2, letters[0]), !c.mended);
    EXPECT_EQ(mendTwinLatticeStart(plane, uvw, inplane, letters[0]), c.mended);
    EXPECT_EQ(letters[0], c.letter);
    if (c.mended) {
      EXPECT_EQ(inplane.dir[0], (Triple{0, 1, 0}));
      EXPECT_EQ(inplane.dir[1], (Triple{1, 0, 0}));
    } else {
      EXPECT_EQ(inplane.dir[0], c.d1);
      EXPECT_EQ(inplane.dir[1], c.d2);
    }
    EXPECT_TRUE(generatesTwinLattice(plane, uvw, inplane.dir[0], uvw, inplane.dir[1], letters[0]));
    EXPECT_TRUE(s.rep.str().empty());
  }
}

// Each condition on its own: a cell vector or centring point outside the twin lattice, or a
// cell holding more nodes than its letter names, is not the twin lattice.
TEST(TwinLatticeStart, GeneratesTheTwinLatticeOnlyWithEveryCondition) {
  const Triple plane{0, 0, 1};
  // N = 4, n = 2: nodes with z even.
  EXPECT_TRUE(generatesTwinLattice(plane, {2, 1, 4}, {0, 1, 0}, {2, 1, 4}, {1, 0, 0}, 'C'));
  EXPECT_FALSE(generatesTwinLattice(plane, {2, 1, 4}, {0, 1, 0}, {2, 1, 4}, {1, 0, 0}, 'P'));
  EXPECT_FALSE(generatesTwinLattice(plane, {2, 1, 4}, {0, 1, 0}, {2, 1, 4}, {1, 0, 0}, 'A'));
  EXPECT_FALSE(generatesTwinLattice(plane, {2, 1, 4}, {0, 1, 0}, {2, 1, 4}, {1, 0, 0}, 'F'));
  EXPECT_FALSE(generatesTwinLattice(plane, {2, 1, 4}, {0, 1, 0}, {2, 1, 4}, {1, 0, 0}, '?'));
  // A P cell of det 2 = n whose vectors (1 0 1) and (1 0 -1) lie in the odd layers.
  EXPECT_FALSE(generatesTwinLattice(plane, {2, 1, 4}, {0, 1, 0}, {1, 0, 1}, {1, 0, -1}, 'P'));
  // The same mesh with a row in layer 2: the twin lattice.
  EXPECT_TRUE(generatesTwinLattice(plane, {2, 1, 4}, {0, 1, 0}, {1, 0, 2}, {1, 0, 0}, 'P'));
  // Direction in the plane: no twin lattice.
  EXPECT_FALSE(generatesTwinLattice(plane, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, 'P'));
}

}  // namespace
}  // namespace dravo
