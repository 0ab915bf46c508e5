// Lambda progression and LAMBDA.OUT: the byte layout of a block (checked against the file an
// independent implementation wrote), the list-directed read-back and its failures, the
// pruning, the stop rules, the retained-pair rule and the two-pass reload.
#include <gtest/gtest.h>

#include <sstream>

#include "exploration_test_support.h"

namespace dravo {
namespace {

using testing::CapturedOutput;
using testing::endExplorationReported;
using testing::progressStepReported;
using testing::readFile;
using testing::ScratchDir;
using testing::unitCubeState;
using testing::writeFile;

const std::string DATA = DRAVO_GOLDEN_DATA "/reference";  // the reference runs

// The single pair of the chrysoberyl run, plane (0 3 1), as the reference LAMBDA.OUT holds it.
TwinPair chrysoberylPair() {
  TwinPair p;
  p.planeP = {0, 3, 1};
  p.directionP = {0, 2, 1};
  p.n = 7;
  p.twinIndex = 7;
  p.plane = {0, 3, 1};
  p.direction = {0, 2, 1};
  p.directionNormalP = {0.0f, 59.9731f, 19.5983f};
  p.planeNormalP = {0.0f, 0.1f, 0.051f};
  p.obliquity = 0.3981f;
  p.directionNormal = {0.0f, 1.0f, 0.3268f};
  p.planeNormal = {0.0f, 0.1f, 0.051f};
  return p;
}

std::string blockText(int n, int q, float eti, const PairTable& pairs) {
  std::ostringstream os;
  FormatCache cache;
  writeLambdaBlock(os, cache, n, q, eti, pairs);
  return os.str();
}

// ---- Layout -----------------------------------------------------------------------------------

TEST(LambdaFile, BlockLayoutMatchesTheReferenceFileByteForByte) {
  PairTable pt;
  pt.pair[0] = chrysoberylPair();
  pt.npairs = 1;
  EXPECT_EQ(blockText(20, 1, 7.0f, pt), readFile(DATA + "/default/LAMBDA.OUT"));
}

TEST(LambdaFile, RecordsEndAtTheirLastValue) {
  PairTable pt;
  pt.pair[0] = chrysoberylPair();
  std::istringstream lines(blockText(20, 1, 7.0f, pt));
  std::string header, r1, r2, r3, r4;
  std::getline(lines, header);
  std::getline(lines, r1);
  std::getline(lines, r2);
  std::getline(lines, r3);
  std::getline(lines, r4);
  EXPECT_EQ(header, "  20   1     7.00");                          // 2I4,3X,F6.2
  EXPECT_EQ(r1, "   0   3   1      0   2   1      7      7");      // eight integers
  EXPECT_EQ(r2, "   0   3   1      0   2   1");                    // six: ends after 3I4,3X,3I4
  EXPECT_EQ(r3.size(), 3u * 17u + 3u + 3u * 17u + 3u + 15u);        // seven reals
  EXPECT_EQ(r4.size(), 3u * 17u + 3u + 2u * 17u + 15u);             // six: no trailing 2X
  EXPECT_EQ(r4.substr(r4.size() - 6), "0.0510");
}

// ---- Read-back --------------------------------------------------------------------------------

std::string roundTrip(const std::string& text, int& blocks) {
  std::istringstream in(text);
  std::ostringstream out;
  FormatCache cache;
  blocks = 0;
  while (in.peek() != std::char_traits<char>::eof()) {
    LambdaBlock b;
    std::string why;
    if (!readLambdaBlock(in, b, why)) {
      ADD_FAILURE() << why;
      break;
    }
    PairTable pt;
    for (int k = 0; k < b.q; ++k) pt.pair[k] = b.pairs[k];
    writeLambdaBlock(out, cache, b.n, b.q, b.eti, pt);
    ++blocks;
  }
  return out.str();
}

TEST(LambdaFile, ReferenceFilesSurviveAReadWriteRoundTrip) {
  const struct {
    const char* run;
    int blocks;
  } files[] = {{"default", 1},       {"corundum-1", 7}, {"hematite_rh-2", 7},
               {"mmm-axes-range", 5}, {"spinel-0", 1},   {"staurolite-231", 1}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.run);
    const std::string text = readFile(DATA + "/" + f.run + "/LAMBDA.OUT");
    int blocks = 0;
    EXPECT_EQ(roundTrip(text, blocks), text);
    EXPECT_EQ(blocks, f.blocks);
  }
}

TEST(LambdaFile, ReadBackRestoresThePairTable) {
  std::istringstream in(readFile(DATA + "/hematite_rh-2/LAMBDA.OUT"));
  LambdaBlock b;
  std::string why;
  ASSERT_TRUE(readLambdaBlock(in, b, why));
  EXPECT_EQ(b.n, 4);
  EXPECT_EQ(b.q, 1);
  EXPECT_FLOAT_EQ(b.eti, 4.0f);
  ASSERT_TRUE(readLambdaBlock(in, b, why));
  EXPECT_EQ(b.n, 5);
  ASSERT_EQ(b.q, 2);
  EXPECT_EQ(testing::primitiveRecord(b.pairs[1]), (std::array<int, 8>{5, 5, 8, 0, 0, 1, 8, 4}));
  EXPECT_EQ(testing::conventionalRecord(b.pairs[1]), (std::array<int, 6>{5, 5, 8, 0, 0, 1}));
  EXPECT_FLOAT_EQ(b.pairs[0].obliquity, 2.5679f);
  EXPECT_FLOAT_EQ(b.pairs[1].directionNormal[2], 1.0f);
  EXPECT_FLOAT_EQ(b.eti, 1.67f);
}

TEST(LambdaFile, RecordsThatDoNotHoldTheirValuesFail) {
  const std::string good = readFile(DATA + "/default/LAMBDA.OUT");
  const std::string bad[] = {
      "",                                               // no header
      "  20   2     7.00\n" + good.substr(18),          // two pairs announced, one present
      "  20   1\n" + good.substr(18),                   // header without ETI
      "  20   1     7.00\n   0   3   1      0   2   1      7\n",  // record 1 short
      "  20   1     7.00\n   0   3   1      0   2   1      7      7\n   0   3   1      0   2\n",
      "  20   1  ******\n" + good.substr(18),            // a value too wide for its field
      "  20   1     7.00\n   0   3   1      0   2   1      7    7.5\n",  // real for an integer
      "  20  -1     7.00\n",
  };
  for (const std::string& text : bad) {
    std::istringstream in(text);
    LambdaBlock b;
    std::string why;
    EXPECT_FALSE(readLambdaBlock(in, b, why)) << text;
    EXPECT_FALSE(why.empty());
  }
}

TEST(LambdaFile, CreateAndWriteFailuresStopWithExitStatusOne) {
  std::vector<RegionStep> cache;
  try {
    LambdaWriter w("/nonexistent-dir-of-dravo/LAMBDA.OUT", cache);
    ADD_FAILURE() << "no stop";
  } catch (const EngineStop& e) {
    EXPECT_EQ(e.exitStatus, 1);
    EXPECT_NE(e.message.find("LAMBDA.OUT"), std::string::npos);
    EXPECT_EQ(e.message.find('\n'), std::string::npos);
  }
  if (std::ifstream("/dev/full").good()) {
    PairTable pt;
    pt.pair[0] = chrysoberylPair();
    LambdaWriter full("/dev/full", cache);
    try {
      full.writeBlock(4, 1, 7.0f, pt);
      ADD_FAILURE() << "no stop on a full device";
    } catch (const EngineStop& e) {
      EXPECT_EQ(e.exitStatus, 1);
      EXPECT_NE(e.message.find("/dev/full"), std::string::npos);
    }
  }
}

// ---- Pruning ----------------------------------------------------------------------------------

TEST(LambdaProgression, PruningMovesTheLastPairIntoThePlaceOfTheOneRemoved) {
  PairTable pt;
  const int idx[] = {5, 5, 4, 5};
  const float obl[] = {1.0f, 3.0f, 2.0f, 2.5f};
  for (int k = 0; k < 4; ++k) {
    pt.pair[k].planeP[0] = k + 1;  // identifies the pair
    pt.pair[k].twinIndex = idx[k];
    pt.pair[k].obliquity = obl[k];
  }
  pt.npairs = 4;
  // Pass 1 removes pair 4 (the highest number of index >= 5 and obliquity > 1.0), pass 2
  // removes pair 2 and moves pair 3 into its place; pair 3 (index 4) stays.
  prunePairs(pt);
  ASSERT_EQ(pt.npairs, 2);
  EXPECT_EQ(pt.pair[0].planeP[0], 1);
  EXPECT_EQ(pt.pair[1].planeP[0], 3);
  EXPECT_EQ(pt.pair[2].planeP[0], 0);  // cleared
  EXPECT_EQ(pt.pair[3].planeP[0], 0);
}

// ---- Per-step rules ---------------------------------------------------------------------------

// One pair of the plane (0 0 1) of the unit cube: [uvw], N, twin index, obliquity, PAIRD.
ExplorationState onePairState(const Triple& uvw, int n, int idx, float oblDeg, float d) {
  ExplorationState st = unitCubeState(0);
  st.inplane.dir = {Triple{0, 1, 0}, Triple{1, 0, 0}};
  TwinPair& p = st.pairs.pair[0];
  p.planeP = {0, 0, 1};
  p.directionP = {uvw[0], uvw[1], uvw[2]};
  p.n = n;
  p.twinIndex = idx;
  p.plane = {0, 0, 1};
  p.direction = {uvw[0], uvw[1], uvw[2]};
  p.obliquity = oblDeg;
  p.d = d;
  st.pairs.npairs = 1;
  st.cand.ind[0] = {n, idx};
  st.cand.ncand = 1;
  return st;
}

TEST(LambdaProgression, ObliquityBelowOmega1StopsWithoutWritingTheStep) {
  ScratchDir dir;
  CapturedOutput cap;
  ExplorationState st = onePairState({1, 2, 5}, 5, 5, 0.5f, 1.0f);
  st.lambdaPath = dir.lambda();
  st.run.omega1 = 1.0f;
  Progression pg;
  LambdaWriter lam(st.lambdaPath, pg.steps);
  EXPECT_EQ(progressStepReported(st, pg, lam, cap.out), StepEnd::EndOfExploration);
  lam.close();
  EXPECT_EQ(cap.report.str(),
            "\n\n  EXPLORATION STOPPED BECAUSE A SUBLATTICE WITH OBLIQUITY LOWER THAN  1.00 WAS "
            "FOUND\n");
  EXPECT_EQ(cap.console.str(), "");
  EXPECT_EQ(pg.nsteps, 0);
  EXPECT_EQ(readFile(st.lambdaPath), "");
}

TEST(LambdaProgression, MerohedryEndsAtOnceAndIsReloaded) {
  ScratchDir dir;
  CapturedOutput cap;
  ExplorationState st = onePairState({0, 0, 1}, 1, 1, 0.0f, 1.0f);
  st.lambdaPath = dir.lambda();
  st.nlambda = 4;
  Progression pg;
  LambdaWriter lam(st.lambdaPath, pg.steps);
  EXPECT_EQ(progressStepReported(st, pg, lam, cap.out), StepEnd::Reload);
  EXPECT_EQ(pg.nsteps, 1);
  EXPECT_EQ(pg.lastl, 4);
  st.pairs.pair[0] = TwinPair{};
  reloadPairs(st, pg);
  EXPECT_EQ(st.pairs.npairs, 1);
  EXPECT_EQ(st.pairs.pair[0].twinIndex, 1);
  EXPECT_FLOAT_EQ(pg.eti, 1.0f);
  EXPECT_EQ(readFile(st.lambdaPath).substr(0, 18), "   4   1     1.00\n");
}

TEST(LambdaProgression, RatioTestStopsAtThePreviousStep) {
  struct Case {
    int firstCandidateIndex;
    bool stops;
  } cases[] = {{7, true}, {6, false}};
  for (const Case& c : cases) {
    ScratchDir dir;
    CapturedOutput cap;
    ExplorationState st = onePairState({1, 2, 5}, 5, 5, 2.0f, 3.1f);  // PAIRD jumps 3.1 / 2 > 1.5
    st.lambdaPath = dir.lambda();
    st.cand.ind[0] = {c.firstCandidateIndex, c.firstCandidateIndex};
    Progression pg;
    pg.preveti = 6.0f;
    pg.prevd = 2.0f;
    LambdaWriter lam(st.lambdaPath, pg.steps);
    const StepEnd end = progressStepReported(st, pg, lam, cap.out);
    EXPECT_EQ(end, c.stops ? StepEnd::EndOfExploration : StepEnd::NextRegion);
    EXPECT_FLOAT_EQ(pg.eti, c.stops ? 6.0f : 5.0f);
    EXPECT_EQ(pg.nsteps, c.stops ? 0 : 1);
    EXPECT_FLOAT_EQ(pg.preveti, c.stops ? 6.0f : 5.0f);
    EXPECT_FLOAT_EQ(pg.prevd, c.stops ? 2.0f : 3.1f);
  }
}

// Pair 1 with [1 0 3] and a second pair with [2 1 3], both of twin index 3; the second has the
// larger obliquity (2 against 1 degree).
ExplorationState twoPairsOfIndexThree() {
  ExplorationState st = onePairState({1, 0, 3}, 3, 3, 1.0f, 1.0f);
  st.pairs.pair[1] = st.pairs.pair[0];
  st.pairs.pair[1].directionP[0] = 2;
  st.pairs.pair[1].directionP[1] = 1;
  st.pairs.pair[1].obliquity = 2.0f;
  st.pairs.npairs = 2;
  return st;
}

TEST(LambdaProgression, StepIsWrittenWithTheFirstEtiFoundForItsNumberOfPairs) {
  // Two pairs whose hybrid count gives 3 (nothing inside the cell of LT besides the origin);
  // an earlier step with two pairs had 8.5, so this step is written with 8.5. PREVETI (2.0)
  // is not above 3, so there is neither ratio test nor pruning.
  ScratchDir dir;
  CapturedOutput cap;
  ExplorationState st = twoPairsOfIndexThree();
  st.lambdaPath = dir.lambda();
  st.nlambda = 9;
  Progression pg;
  pg.etibyn[2] = 8.5f;
  pg.preveti = 2.0f;
  LambdaWriter lam(st.lambdaPath, pg.steps);
  EXPECT_EQ(progressStepReported(st, pg, lam, cap.out), StepEnd::NextRegion);
  lam.close();
  EXPECT_FLOAT_EQ(pg.eti, 8.5f);
  EXPECT_EQ(st.pairs.npairs, 2);
  EXPECT_EQ(readFile(st.lambdaPath).substr(0, 18), "   9   2     8.50\n");
}

TEST(LambdaProgression, PrunedToANewNumberOfPairsTheEtiIsComputedForThePairsLeft) {
  // Two pairs of twin index 3; pruning drops the second (larger obliquity). No step had one
  // pair before: ETIBYN(1) is computed now, the twin index of pair 1, instead of staying 0.
  ScratchDir dir;
  CapturedOutput cap;
  ExplorationState st = twoPairsOfIndexThree();
  st.lambdaPath = dir.lambda();
  Progression pg;
  LambdaWriter lam(st.lambdaPath, pg.steps);
  EXPECT_EQ(progressStepReported(st, pg, lam, cap.out), StepEnd::NextRegion);
  lam.close();
  EXPECT_EQ(st.pairs.npairs, 1);
  EXPECT_FLOAT_EQ(pg.etibyn[1], 3.0f);
  EXPECT_FLOAT_EQ(pg.etibyn[2], 3.0f);
  EXPECT_EQ(readFile(st.lambdaPath).substr(0, 18), "   4   1     3.00\n");
}

// ---- End of the exploration -------------------------------------------------------------------

ExplorationState twoPairsOfIndices(int first, int second) {
  ExplorationState st = onePairState({1, 0, 4}, 2 * first, first, 1.0f, 1.0f);
  st.pairs.pair[1] = st.pairs.pair[0];
  st.pairs.pair[1].planeP = {0, 0, 1};
  st.pairs.pair[1].directionP = {1, 1, second};
  st.pairs.pair[1].n = second;
  st.pairs.pair[1].twinIndex = second;
  st.pairs.pair[1].plane = {0, 0, 1};
  st.pairs.pair[1].direction = {1, 1, second};
  st.pairs.pair[1].obliquity = 2.0f;
  st.pairs.npairs = 2;
  return st;
}

TEST(LambdaProgression, RetainedPairRuleWithEti295) {
  ScratchDir dir;
  CapturedOutput cap;
  ExplorationState st = twoPairsOfIndices(4, 3);
  st.lambdaPath = dir.lambda();
  st.nlambda = 8;
  Progression pg;
  pg.eti = 2.95f;
  pg.nsteps = 3;
  LambdaWriter lam(st.lambdaPath, pg.steps);
  lam.writeBlock(7, 2, 2.95f, st.pairs);
  endExplorationReported(st, pg, lam, cap.out);
  EXPECT_EQ(cap.console.str(),
            "\n\n EFFECTIVE TWIN INDEX ( 2.95) = TWIN INDEX OF PAIR No.  2 (within tolerance of "
            "0.1)\n - ONLY THIS PAIR IS RETAINED\n");
  EXPECT_EQ(st.pairs.npairs, 1);
  EXPECT_EQ(st.pairs.pair[0].twinIndex, 3);
  EXPECT_FLOAT_EQ(pg.eti, 3.0f);
  // The file is rewritten with one block, n = NLAMBDA - 1.
  PairTable expected;
  expected.pair[0] = st.pairs.pair[0];
  EXPECT_EQ(readFile(st.lambdaPath), blockText(7, 1, 3.0f, expected));
}

TEST(LambdaProgression, NoRetainedPairWithoutAWrittenStepOrAPairWithinTolerance) {
  const struct {
    int nsteps;
    float eti;
  } cases[] = {{0, 3.0f}, {2, 1.4f}};
  for (const auto& c : cases) {
    ScratchDir dir;
    CapturedOutput cap;
    ExplorationState st = twoPairsOfIndices(7, 6);
    st.lambdaPath = dir.lambda();
    Progression pg;
    pg.eti = c.eti;
    pg.nsteps = c.nsteps;
    LambdaWriter lam(st.lambdaPath, pg.steps);
    endExplorationReported(st, pg, lam, cap.out);
    EXPECT_EQ(cap.console.str(), "");
    EXPECT_EQ(st.pairs.npairs, 2);
    EXPECT_EQ(readFile(st.lambdaPath), "");
  }
}

// ---- Reload -----------------------------------------------------------------------------------

// Writes one block per ETI, for n = 4, 5, ...; pair 1 of block n carries n in its N.
void writeSteps(const std::string& path, std::initializer_list<float> etis,
                std::vector<RegionStep>& steps) {
  LambdaWriter w(path, steps);
  int n = 4;
  for (float e : etis) {
    PairTable pt;
    pt.pair[0].planeP = {0, 0, 1};
    pt.pair[0].directionP = {1, 0, n};
    pt.pair[0].n = n;
    pt.pair[0].twinIndex = n;
    pt.pair[1].planeP = {0, 0, 1};
    pt.pair[1].directionP = {1, 1, n};
    pt.pair[1].n = n;
    pt.pair[1].twinIndex = n;
    w.writeBlock(n, n % 2 + 1, e, pt);
    ++n;
  }
  w.close();
}

TEST(LambdaProgression, ReloadKeepsTheStepOfSmallestEti) {
  const struct {
    std::initializer_list<float> etis;
    int lastl, keptN, keptQ;
    float eti;
  } cases[] = {
      {{4.0f, 3.0f, 3.0f}, 6, 6, 1, 3.0f},  // the last block is not worse: it stays
      {{4.0f, 3.0f, 3.5f}, 6, 5, 2, 3.0f},  // second pass for the first block of ETI 3
      {{4.0f, 3.5f, 3.0f}, 6, 6, 1, 3.0f},
      {{2.0f, 3.0f, 3.0f}, 6, 4, 1, 2.0f},
      {{4.0f, 3.0f, 2.0f}, 5, 5, 2, 3.0f},  // stopped by the ratio test: step n = 5 is kept
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    ExplorationState st = unitCubeState(0);
    st.lambdaPath = dir.lambda();
    Progression pg;
    writeSteps(st.lambdaPath, c.etis, pg.steps);
    pg.lastl = c.lastl;
    reloadPairs(st, pg);
    EXPECT_EQ(st.pairs.npairs, c.keptQ);
    EXPECT_EQ(st.pairs.pair[0].n, c.keptN);
    EXPECT_FLOAT_EQ(pg.eti, c.eti);
  }
}

TEST(LambdaProgression, ReloadOfAMissingOrDamagedFileStops) {
  ScratchDir dir;
  ExplorationState st = unitCubeState(0);
  st.lambdaPath = dir.lambda();
  Progression pg;
  pg.lastl = 4;
  EXPECT_THROW(reloadPairs(st, pg), EngineStop);  // no step at all
  pg.steps = {readStep("   4   1     3.00\n   0   0   1\n")};  // a step that cannot be read back
  try {
    reloadPairs(st, pg);
    ADD_FAILURE() << "no stop";
  } catch (const EngineStop& e) {
    EXPECT_EQ(e.exitStatus, 1);
    EXPECT_NE(e.message.find("LAMBDA.OUT"), std::string::npos);
  }
  EXPECT_EQ(st.pairs.npairs, 0);  // never a half-read pair table
}

}  // namespace
}  // namespace dravo
