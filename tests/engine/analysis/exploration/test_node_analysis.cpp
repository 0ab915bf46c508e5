// Node analysis and twin pairs: the collinearity test, the removal rules, node-less candidates,
// pair formation and the pair lengths, on hand-built candidate tables of a unit cubic cell.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "exploration_test_support.h"

namespace dravo {
namespace {

using testing::setCandidate;
using testing::unitCubeState;

// ---- Collinearity ---------------------------------------------------------------------------

struct CollinearCase {
  Triple p, q;  // P in row i, Q in row j > i
  bool collinear;
};

TEST(NodeCollinearity, WorkedCasesAndDirectionOfTheTest) {
  const CollinearCase cases[] = {
      {{1, 2, 0}, {2, 4, 0}, true},     // ratio 2, Q a multiple of P
      {{2, 4, 0}, {1, 2, 0}, true},     // ratio 2, P a multiple of Q
      {{1, 2, 0}, {2, 4, 1}, false},    // exactly one zero in component 3
      {{0, 2, 2}, {0, 1, 1}, true},     // component 1 zero in both: P a multiple of Q is tested
      {{0, 1, 1}, {0, 2, 2}, false},    // ... and only that direction: remainder 1 mod 2
      {{1, 2, 3}, {-1, -2, -3}, true},  // opposite nodes: ratio -1 everywhere
      {{1, 2, 3}, {2, 4, 7}, false},    // remainder 7 mod 3
      {{1, 1, 0}, {2, 3, 0}, false},    // remainders 0 but ratios 2 and 3
      {{2, 0, 0}, {6, 0, 0}, true},     // two ratios 0
      {{0, 0, 3}, {0, 0, 1}, true},
      {{3, 6, 9}, {1, 2, 3}, true},
      {{3, 6, 9}, {1, 2, 4}, false},
  };
  for (const CollinearCase& c : cases)
    EXPECT_EQ(nodesCollinear(c.p, c.q), c.collinear)
        << "P = (" << c.p[0] << "," << c.p[1] << "," << c.p[2] << "), Q = (" << c.q[0] << ","
        << c.q[1] << "," << c.q[2] << ")";
}

// ---- Removal rules --------------------------------------------------------------------------

// Two candidates whose nodes (slot 1) coincide; everything else of their rows empty.
ExplorationState twoCoincidentNodes(const Triple& ci, int idxI, float oblI, const Triple& cj, int idxJ,
                               float oblJ) {
  ExplorationState st = unitCubeState(0);
  setCandidate(st, 1, ci, idxI, idxI, oblI);
  setCandidate(st, 2, cj, idxJ, idxJ, oblJ);
  st.nodes.rows[0][0] = {1, 0, 1};
  st.nodes.rows[1][0] = {1, 0, 1};
  return st;
}

struct RemovalCase {
  const char* what;
  Triple ci;
  int idxI;
  float oblI;
  Triple cj;
  int idxJ;
  float oblJ;
  int removed;  // 1 or 2
};

TEST(NodeAnalysis, RemovalRules) {
  const RemovalCase cases[] = {
      {"index 3 goes although its obliquity is smaller", {1, 0, 3}, 3, 0.5f, {2, 1, 5}, 2, 4.0f, 1},
      {"index 3 goes, as the later candidate", {1, 0, 3}, 2, 4.0f, {2, 1, 5}, 3, 0.5f, 2},
      {"equal index: the larger obliquity goes", {1, 0, 3}, 3, 2.0f, {2, 1, 5}, 3, 1.0f, 1},
      {"equal index and obliquity: the later one goes", {1, 0, 3}, 3, 1.0f, {2, 1, 5}, 3, 1.0f, 2},
      {"same absolute indices, earlier more negative: earlier goes", {1, -1, 0}, 3, 1.0f,
       {1, 1, 0}, 3, 1.0f, 1},
      {"same absolute indices, later more negative: later goes", {1, 1, 0}, 3, 1.0f, {1, -1, 0}, 3,
       1.0f, 2},
      {"equal sign sums keep the choice made", {-1, 1, 0}, 3, 1.0f, {1, -1, 0}, 3, 1.0f, 2},
      {"the sign rule also overrides the twin indices", {1, -1, 0}, 2, 1.0f, {1, 1, 0}, 3, 1.0f, 1},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExplorationState st = twoCoincidentNodes(c.ci, c.idxI, c.oblI, c.cj, c.idxJ, c.oblJ);
    EXPECT_EQ(removeRepeatedCandidates(st.cand, st.nodes), 1);
    const int gone = c.removed - 1, kept = 2 - c.removed;
    EXPECT_EQ(st.cand.ind[gone][1], 0);
    EXPECT_EQ(st.cand.candp[gone], (Triple{0, 0, 0}));
    EXPECT_EQ(st.nodes.rows[gone][0], (Triple{0, 0, 0}));
    EXPECT_NE(st.cand.ind[kept][1], 0);
    EXPECT_EQ(st.nodes.rows[kept][0], (Triple{1, 0, 1}));
  }
}

TEST(NodeAnalysis, CollinearNeighbourSlotsMatchAndCountDropsOncePerRemoval) {
  // Row 1's neighbour (2, 4, 0) is twice row 2's node (1, 2, 0): the later, larger index goes.
  ExplorationState st = unitCubeState(0);
  setCandidate(st, 1, {5, 5, 1}, 3, 3, 1.0f);
  setCandidate(st, 2, {7, 7, 1}, 5, 5, 1.0f);
  setCandidate(st, 3, {9, 9, 1}, 1, 1, 1.0f);
  st.nodes.rows[0][0] = {3, 3, 3};
  st.nodes.rows[0][4] = {2, 4, 0};
  st.nodes.rows[1][0] = {1, 2, 0};
  st.nodes.rows[2][0] = {1, 0, 0};
  EXPECT_EQ(removeRepeatedCandidates(st.cand, st.nodes), 2);
  EXPECT_EQ(st.cand.ind[1][1], 0);
  EXPECT_EQ(st.cand.ind[0][1], 3);
  EXPECT_EQ(st.cand.ind[2][1], 1);
}

// ---- Node construction ----------------------------------------------------------------------

TEST(NodeAnalysis, NodesOfOddAndEvenCandidatesAndANodeLessOne) {
  // In-plane directions that are not independent modulo 2 (A + B = (2, 0, 0)): for (1, 0, 2)
  // none of the three sums is all even, so that candidate has no node.
  ExplorationState st = unitCubeState(0);
  st.inplane.dir = {Triple{1, 1, 0}, Triple{1, -1, 0}};
  setCandidate(st, 1, {1, 2, 3}, 3, 3, 2.0f);  // N odd: the node is the candidate
  setCandidate(st, 2, {1, 0, 4}, 4, 2, 1.0f);  // N even: (1,0,4) + A = (2,1,4) odd, + B odd,
                                               // + A + B = (3,0,4) odd: no node either
  setCandidate(st, 3, {1, 0, 2}, 2, 1, 1.0f);  // no node
  setCandidate(st, 4, {1, 1, 2}, 2, 1, 1.0f);  // (1,1,2) + A = (2,2,2): node (1,1,1)
  buildCandidateNodes(st.cand, st.inplane, st.nodes);
  EXPECT_EQ(st.nodes.rows[0][0], (Triple{1, 2, 3}));
  EXPECT_EQ(st.nodes.used, 4);  // the rows written since the table was cleared
  EXPECT_EQ(st.nodes.rows[0][1], (Triple{2, 3, 3}));  // node + A
  EXPECT_EQ(st.nodes.rows[0][8], (Triple{-1, 2, 3}));  // node - A - B
  for (int k : {1, 2})
    for (const Triple& t : st.nodes.rows[k]) EXPECT_EQ(t, (Triple{0, 0, 0}));
  EXPECT_EQ(st.nodes.rows[3][0], (Triple{1, 1, 1}));
  // Rows without a node never match: nothing is removed.
  EXPECT_EQ(removeRepeatedCandidates(st.cand, st.nodes), 4);
  // Clearing empties every row written.
  clearNodeRows(st.nodes);
  EXPECT_EQ(st.nodes.used, 0);
  for (const NodeRow& row : st.nodes.rows)
    for (const Triple& t : row) EXPECT_EQ(t, (Triple{0, 0, 0}));
}

// ---- Pairs ----------------------------------------------------------------------------------

// Plane (0 0 1) of the unit cube analysed, in-plane directions A = [0 1 0], B = [1 0 0].
ExplorationState plane001() {
  ExplorationState st = unitCubeState(0);
  st.inplane.dir = {Triple{0, 1, 0}, Triple{1, 0, 0}};
  TwinPair& first = st.pairs.pair[0];
  first.planeP[2] = first.plane[2] = 1;
  first.planeNormalP[2] = first.planeNormal[2] = 1.0f;
  return st;
}

TEST(TwinPairs, IndexTwoAtOneDegreeAndIndexOneAtThreeDegreesGiveTwoPairs) {
  ExplorationState st = plane001();
  // As ORDCAN leaves them: worst first. [1 0 4]: N = 4, twin index 2, centred node (1, 0, 2);
  // [3 3 1]: N = 1. Their meshes (layers 2 and 1) hold no common or collinear node.
  setCandidate(st, 1, {1, 0, 4}, 4, 2, 1.0f);
  setCandidate(st, 2, {3, 3, 1}, 1, 1, 3.0f);
  EXPECT_EQ(testing::formPairsIn(st, false), 2);
  ASSERT_EQ(st.pairs.npairs, 2);
  const TwinPair& p1 = st.pairs.pair[0];
  const TwinPair& p2 = st.pairs.pair[1];
  EXPECT_EQ(testing::primitiveRecord(p1), (std::array<int, 8>{0, 0, 1, 1, 0, 4, 4, 2}));
  EXPECT_EQ(testing::primitiveRecord(p2), (std::array<int, 8>{0, 0, 1, 3, 3, 1, 1, 1}));
  EXPECT_EQ(testing::conventionalRecord(p2), (std::array<int, 6>{0, 0, 1, 3, 3, 1}));
  EXPECT_NEAR(p1.obliquity, 1.0f, 1e-5f);
  EXPECT_NEAR(p2.obliquity, 3.0f, 1e-5f);
  // Normal of the direction: G [uvw]; in conventional components over its largest component.
  EXPECT_FLOAT_EQ(p1.directionNormalP[0], 1.0f);
  EXPECT_FLOAT_EQ(p1.directionNormalP[2], 4.0f);
  EXPECT_FLOAT_EQ(p1.directionNormal[0], 0.25f);
  EXPECT_FLOAT_EQ(p1.directionNormal[2], 1.0f);
  EXPECT_FLOAT_EQ(p2.directionNormal[0], 1.0f);
  EXPECT_FLOAT_EQ(p2.directionNormal[2], 1.0f / 3.0f);
  // The element part of pair 2 is that of pair 1.
  EXPECT_FLOAT_EQ(p2.planeNormalP[2], 1.0f);
  // PAIRD: the centred node (1, 0, 2) for N even, [3 3 1] itself for N odd.
  EXPECT_FLOAT_EQ(p1.d, std::sqrt(5.0f));
  EXPECT_FLOAT_EQ(p2.d, std::sqrt(19.0f));
}

TEST(TwinPairs, SingleCandidateGivesOnePairAndITlsPairHasObliquityZero) {
  for (bool itls : {false, true}) {
    ExplorationState st = plane001();
    setCandidate(st, 1, {1, 2, 5}, 5, 5, 0.7f);
    EXPECT_EQ(testing::formPairsIn(st, itls), 1);
    EXPECT_EQ(st.pairs.pair[0].twinIndex, 5);
    if (itls)
      EXPECT_EQ(st.pairs.pair[0].obliquity, 0.0f);
    else
      EXPECT_NEAR(st.pairs.pair[0].obliquity, 0.7f, 1e-5f);
  }
}

TEST(TwinPairs, FirstCandidateOfLargerObliquityThanTheSecondIsDropped) {
  ExplorationState st = plane001();
  setCandidate(st, 1, {5, 5, 3}, 3, 3, 4.0f);
  setCandidate(st, 2, {9, 9, 3}, 3, 3, 2.0f);  // nodes on layer 3, not collinear with (5,5,3)
  setCandidate(st, 3, {-4, 4, 1}, 1, 1, 3.0f);
  EXPECT_EQ(testing::formPairsIn(st, false), 2);
  EXPECT_EQ(st.pairs.pair[0].directionP[0], 9);   // IOBL: 2.0 degrees
  EXPECT_EQ(st.pairs.pair[1].directionP[0], -4);  // the index-1 candidate; (5 5 3) was dropped
}

// Pair formation returns its pairs and the twin index of candidate 1 as the node analysis and
// step 4 leave it, without changing the candidates it was given.
TEST(TwinPairs, FormationReturnsThePairsAndTheLeadingCandidateTwinIndex) {
  ExplorationState st = plane001();
  setCandidate(st, 1, {5, 5, 3}, 3, 3, 4.0f);  // dropped by step 4: candidate 1 becomes (9 9 3)
  setCandidate(st, 2, {9, 9, 3}, 6, 3, 2.0f);
  setCandidate(st, 3, {-4, 4, 1}, 1, 1, 3.0f);
  const CandidateTable given = st.cand;
  const FormedPairs f = formPairs(st.run, st.cell, st.nlambda, RegionCandidates{st.cand, st.inplane},
                                  st.pairs.pair[0], false);
  ASSERT_EQ(f.pairs.size(), 2u);
  EXPECT_EQ(f.pairs[0].direction, (Triple{9, 9, 3}));
  EXPECT_EQ(f.pairs[1].direction, (Triple{-4, 4, 1}));
  EXPECT_EQ(f.leadingCandidateTwinIndex, 3);
  EXPECT_EQ(st.cand.ncand, given.ncand);
  EXPECT_EQ(st.cand.candp, given.candp);
}

TEST(TwinPairs, PairLengthForAxesIsThePlaneNormalLength) {
  ExplorationState st = unitCubeState(1);
  st.cell.grprim = {0.25f, 0, 0, 0, 1.0f, 0, 0, 0, 4.0f};
  TwinPair p;
  p.planeP = {1, 1, 1};
  p.directionP = {0, 0, 1};
  p.n = 1;
  p.twinIndex = 1;
  EXPECT_FLOAT_EQ(pairLength(st.run, st.cell, st.inplane, p), std::sqrt(5.25f));
}

TEST(TwinPairs, PairLengthOfAnEvenPairWithoutAllEvenSumUsesHalfOfTheLastSum) {
  ExplorationState st = unitCubeState(0);
  st.inplane.dir = {Triple{1, 1, 0}, Triple{1, -1, 0}};
  TwinPair p;
  p.planeP = {0, 0, 1};
  p.directionP = {1, 0, 2};
  p.n = 2;
  p.twinIndex = 1;
  // (1,0,2) + (2,0,0) = (3,0,2), halved (1.5, 0, 1): length sqrt(3.25).
  EXPECT_FLOAT_EQ(pairLength(st.run, st.cell, st.inplane, p), std::sqrt(3.25f));
}

}  // namespace
}  // namespace dravo

namespace dravo {
namespace {

// Step 11 divides the normal of the direction by its largest component. A normal with no
// component above 0 (the direction [1 -1 0] of a cell with a = 1, b = 5, gamma = 60 has the
// normal (a^2 - ab/2, ab/2 - b^2, 0) = (-1.5, -22.5, 0)) is reversed first: dividing by 0 would
// give infinities and NaN. A zero normal stays zero; the other components (np) are untouched.
TEST(TwinPairs, NormalOverItsLargestComponentNeverDividesByZeroOrANegativeValue) {
  struct Case {
    std::array<float, 6> in, out;
  };
  const Case cases[] = {
      {{2.f, -6.f, 1.f, 7.f, 8.f, 9.f}, {1.f, -3.f, 0.5f, 7.f, 8.f, 9.f}},     // as always
      {{-1.5f, -22.5f, 0.f, 1.f, 2.f, 3.f}, {1.5f / 22.5f, 1.f, 0.f, 1.f, 2.f, 3.f}},
      {{-2.f, -4.f, -8.f, 0.f, 0.f, 0.f}, {0.25f, 0.5f, 1.f, 0.f, 0.f, 0.f}},
      {{0.f, 0.f, 0.f, 1.f, 1.f, 1.f}, {0.f, 0.f, 0.f, 1.f, 1.f, 1.f}},
  };
  for (const Case& c : cases) {
    Vec3 nc{c.in[0], c.in[1], c.in[2]};  // the normal of the direction
    scaleByLargestComponent(nc);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(std::isfinite(nc[i]));
      EXPECT_FLOAT_EQ(nc[i], c.out[i]) << "component " << i << " of case " << c.in[0];
    }
  }
}

}  // namespace
}  // namespace dravo
