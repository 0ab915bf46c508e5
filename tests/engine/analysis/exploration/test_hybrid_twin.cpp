// Hybrid twin sublattices: the effective twin index counted by hand for small sublattices of
// the plane (0 0 1) of a primitive cubic lattice, and the EPS margins of the cell test.
//
// For these cases A = [0 1 0], B = [1 0 0] and the cell of LT has the edges A, [uvw](1), B.
// With [uvw](1) = (1, 0, N1), a node x = f1 A + f2 [uvw](1) + f3 B has
//   f1 = y,  f2 = z / N1,  f3 = x - z / N1,
// so every layer z = 1 .. N1 - 1 holds exactly one node inside the cell, (1, 0, z), and the
// layer z = N1 (f2 = 1) none. A sublattice row contributes that node when its 3 x 3 mesh
// block (node, node +- A, +- B, +- A +- B) contains it.
#include <gtest/gtest.h>

#include "exploration_test_support.h"

namespace dravo {
namespace {

using testing::unitCubeState;

ExplorationState plane001WithPairs(std::initializer_list<std::pair<Triple, int>> pairs) {
  ExplorationState st = unitCubeState(0);
  st.inplane.dir = {Triple{0, 1, 0}, Triple{1, 0, 0}};
  int k = 0;
  for (const auto& [uvw, n] : pairs) {
    TwinPair& p = st.pairs.pair[k++];
    p.planeP = {0, 0, 1};
    p.directionP = {uvw[0], uvw[1], uvw[2]};
    p.n = n;
    p.twinIndex = n % 2 == 1 ? n : n / 2;
  }
  st.pairs.npairs = k;
  return st;
}

TEST(HybridTwin, TwoSublatticesOfTwinIndexThreeWithACoincidentNodeCountItOnce) {
  // Pair 1: [1 0 6], N = 6 (twin index 3, centred): the plain row lies on layer 6 (outside);
  // the centred node is ((1,0,6) + B) / 2 = (1, 0, 3), the inside node of layer 3.
  // Pair 2: [2 1 3], N = 3 (twin index 3), MULT = 6 / 3 = 2: its row on layer 3 holds
  // (2,1,3) - A - B = (1, 0, 3) again; its double (4, 2, 6) lies on layer 6.
  // Distinct nodes inside: the origin and (1, 0, 3): count 2, ETI = 6 / 2 = 3. (Both pairs
  // describe the same index-3 sublattice, all layers z = 0 mod 3, whose effective twin index
  // is 3; counting the coincident node twice would give 2.)
  ExplorationState st = plane001WithPairs({{{1, 0, 6}, 6}, {{2, 1, 3}, 3}});
  EXPECT_FLOAT_EQ(testing::hybridTwinIndexOf(st), 3.0f);
}

TEST(HybridTwin, MultiplesOfASublatticeNodeAreListedUpToMult) {
  // Pair 1: [1 0 9], N = 9; pair 2: [1 0 3], N = 3, MULT = 3: rows k [1 0 3] for k = 1, 2, 3.
  // Layer 3: (1,0,3) itself; layer 6: (2,0,6) - B = (1, 0, 6); layer 9 outside.
  // Count 3 (origin, (1,0,3), (1,0,6)): ETI = 9 / 3 = 3; without the double it would be 4.5.
  ExplorationState st = plane001WithPairs({{{1, 0, 9}, 9}, {{1, 0, 3}, 3}});
  EXPECT_FLOAT_EQ(testing::hybridTwinIndexOf(st), 3.0f);
}

TEST(HybridTwin, CentredSublatticeHasOwnRowsForEveryMultiple) {
  // Pair 1: [1 0 9], N = 9. Pair 2: [-1 -1 4], N = 4 (twin index 2, centred), MULT = 2.
  // Centred node: (-1,-1,4) + A and + B have odd components, + A + B = (0, 0, 4): (0, 0, 2).
  // Rows: k = 1 plain (-1,-1,4) (block x, y in -2..0: misses (1,0,4)); k = 1 centred (0,0,2)
  // (holds (1,0,2) = node + B); k = 2 plain (-2,-2,8) (misses (1,0,8)); k = 2 centred
  // (0,0,4) (holds (1,0,4)). Count 3: ETI = 9 / 3 = 3. Losing the centred row of k = 2 (as a
  // row overwritten by the next k) would give 4.5.
  ExplorationState st = plane001WithPairs({{{1, 0, 9}, 9}, {{-1, -1, 4}, 4}});
  EXPECT_FLOAT_EQ(testing::hybridTwinIndexOf(st), 3.0f);
}

TEST(HybridTwin, NoNodeInsideBesidesTheOriginGivesN1) {
  // Both sublattices of index 3 with N = 3: all their nodes lie on layer 3 = N1 (f2 = 1).
  ExplorationState st = plane001WithPairs({{{1, 0, 3}, 3}, {{2, 1, 3}, 3}});
  EXPECT_FLOAT_EQ(testing::hybridTwinIndexOf(st), 3.0f);
}

TEST(HybridTwin, NodeTableGrowsForManyRows) {
  // MULT = 45 for each of the two pairs of N = 1: 91 rows, more than the candidate table.
  ExplorationState st = plane001WithPairs({{{1, 0, 45}, 45}, {{1, 0, 1}, 1}, {{2, 1, 1}, 1}});
  // Pair 2's rows k (1, 0, 1) hold (1, 0, k) for k = 1, 2 (block x in k - 1 .. k + 1);
  // pair 3's rows k (2, 1, 1) hold it for k = 1 only ((2k, k) - A - B = (1, 0) needs k = 1).
  // Inside: origin, (1,0,1), (1,0,2): ETI = 45 / 3 = 15.
  // (The count's node table is its own and grows to the 91 rows.)
  EXPECT_FLOAT_EQ(testing::hybridTwinIndexOf(st), 15.0f);
}

TEST(HybridTwin, EpsMarginsOfTheCellTest) {
  EXPECT_FALSE(insideLatticeCell({0.9995f, 0.0f, 0.0f}));  // 0.9995 + 0.001 >= 1
  EXPECT_TRUE(insideLatticeCell({-0.0005f, 0.5f, 0.0f}));  // -0.0005 + 0.001 >= 0
  EXPECT_TRUE(insideLatticeCell({0.0f, 0.0f, 0.998f}));
  EXPECT_FALSE(insideLatticeCell({0.5f, -0.0011f, 0.5f}));
  EXPECT_FALSE(insideLatticeCell({0.5f, 0.5f, 1.0f}));
}

}  // namespace
}  // namespace dravo

namespace dravo {
namespace {

// A node met again is set aside, not replaced by a stand-in node: in a cell of 200 lattice
// rows along each axis the node (100 100 100) is a real node inside, and a stand-in of that
// value would be counted once more for every repeat.
TEST(HybridTwin, RepeatedNodesAreCountedOnceWhateverTheirValue) {
  NodeTable nodes{std::vector<NodeRow>(2), 0};
  nodes.rows[0][0] = {100, 100, 100};
  nodes.rows[0][1] = {10, 10, 10};
  nodes.rows[1][0] = {100, 100, 100};  // a repeat of the node (100 100 100)
  nodes.rows[1][1] = {10, 10, 10};     // a repeat of another node
  nodes.rows[1][2] = {300, 0, 0};      // outside the cell
  const float s = 1.f / 200.f;
  const Mat3 minv = {s, 0.f, 0.f, 0.f, s, 0.f, 0.f, 0.f, s};
  // The origin, (100 100 100) and (10 10 10).
  EXPECT_EQ(countDistinctNodesInCell(nodes, 2, minv), 3);
  EXPECT_EQ(nodes.rows[1][0], (Triple{0, 0, 0}));
  EXPECT_EQ(nodes.rows[1][1], (Triple{0, 0, 0}));
  EXPECT_EQ(nodes.rows[1][2], (Triple{0, 0, 0}));
  EXPECT_EQ(nodes.rows[0][0], (Triple{100, 100, 100}));
}

}  // namespace
}  // namespace dravo
