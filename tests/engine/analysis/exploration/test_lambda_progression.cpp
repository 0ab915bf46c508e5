// Lambda progression and LAMBDA.OUT: the byte layout of a block (checked against the file an
// independent implementation wrote), the rounding its fields give the values of a step (the
// values the file reads back as), the steps it refuses, the list-directed read-back and its
// failures, the pruning, the stop rules, the retained-pair rule and the two-pass reload.
#include <gtest/gtest.h>

#include <sstream>

#include "exploration_test_support.h"

namespace dravo {
namespace {

using testing::CapturedOutput;
using testing::endExplorationReported;
using testing::progressStepReported;
using testing::readFile;
using testing::Silent;
using testing::unitCubeState;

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

// ---- The rounding of the fields ---------------------------------------------------------------

// The block of `pairs` as the file holds it, read back.
LambdaBlock readBack(int n, int q, float eti, const PairTable& pairs, bool& readable,
                     std::string& why) {
  std::istringstream in(blockText(n, q, eti, pairs));
  LambdaBlock b;
  readable = readLambdaBlock(in, b, why);
  return b;
}

// A pair whose every value is a float of many digits.
TwinPair irregularPair(float scale, int seed) {
  TwinPair p = chrysoberylPair();
  float x = 0.123456789f * static_cast<float>(seed + 1);
  for (Vec3* v : {&p.directionNormalP, &p.planeNormalP, &p.directionNormal, &p.planeNormal})
    for (float& c : *v) {
      x = x * 1.618034f + 0.0077f;
      if (x > 10.f) x -= 9.5f;
      c = scale * x;
    }
  p.obliquity = scale * x / 7.f;
  p.d = 3.25f;
  return p;
}

TEST(LambdaFile, ARecordedStepHoldsTheValuesItsBlockReadsBackAs) {
  for (float scale : {1e-3f, 0.37f, 1.f, 13.f, 999.f, 2048.f, 1e5f, 9.9e8f})
    for (int seed = 0; seed < 20; ++seed) {
      PairTable pt;
      pt.pair[0] = irregularPair(scale, seed);
      pt.pair[1] = irregularPair(scale, seed + 7);
      const float eti = 3.14159f * static_cast<float>(seed + 1);
      const RegionStep step = recordStep(9, 2, eti, pt);
      bool readable = false;
      std::string why;
      const LambdaBlock back = readBack(9, 2, eti, pt, readable, why);
      ASSERT_TRUE(readable) << why;
      EXPECT_EQ(step.n, back.n);
      EXPECT_EQ(step.q, back.q);
      EXPECT_EQ(step.eti, back.eti);
      for (int k = 0; k < 2; ++k) {
        const TwinPair &a = step.pairs[k], &b = back.pairs[k];
        EXPECT_EQ(a.directionNormalP, b.directionNormalP);
        EXPECT_EQ(a.planeNormalP, b.planeNormalP);
        EXPECT_EQ(a.directionNormal, b.directionNormal);
        EXPECT_EQ(a.planeNormal, b.planeNormal);
        EXPECT_EQ(a.obliquity, b.obliquity);
        EXPECT_EQ(a.d, 0.f);  // not recorded
      }
      // The file rendered from the step is the file of the values as they were.
      EXPECT_EQ(lambdaText({step}), blockText(9, 2, eti, pt)) << scale << " " << seed;
    }
}

// A value a field cannot hold is written as asterisks. The step is refused (error 8) exactly
// when its block would not read back, with the reader's reason.
TEST(LambdaFile, AStepIsRefusedExactlyWhenItsBlockWouldNotReadBack) {
  struct Case {
    Triple planeP, directionP;
    int n, twinIndex;
    float normal, eti;
  };
  const Case cases[] = {
      {{999, 998, -99}, {1, 0, 0}, 7, 7, 1.f, 7.f},      // three digits fit
      {{1000, 1, 1}, {1, 0, 0}, 7, 7, 1.f, 7.f},         // four digits first in the record
      {{1, 1000, 1}, {1, 0, 0}, 7, 7, 1.f, 7.f},         // ... touching the field before
      {{1, 1, -999}, {1, 0, 0}, 7, 7, 1.f, 7.f},
      {{1, 1, 1}, {-999, 1, 1}, 7, 7, 1.f, 7.f},         // first after 3X
      {{1, 1, 1}, {1, 10000, 1}, 7, 7, 1.f, 7.f},        // asterisks
      {{1, -1000, 1}, {1, 0, 0}, 7, 7, 1.f, 7.f},
      {{1, 1, 1}, {1, 0, 0}, 9999, 7, 1.f, 7.f},
      {{1, 1, 1}, {1, 0, 0}, 10000, 7, 1.f, 7.f},
      {{1, 1, 1}, {1, 0, 0}, 7, 7, 9.99e9f, 7.f},        // F15.4 holds it
      {{1, 1, 1}, {1, 0, 0}, 7, 7, 1e10f, 7.f},          // F15.4 does not
      {{1, 1, 1}, {1, 0, 0}, 7, 7, -1e9f, 7.f},
      {{1, 1, 1}, {1, 0, 0}, 7, 7, 1.f, 999.99f},        // F6.2
      {{1, 1, 1}, {1, 0, 0}, 7, 7, 1.f, 1000.f},
  };
  for (const Case& c : cases) {
    PairTable pt;
    TwinPair& p = pt.pair[0];
    p = chrysoberylPair();
    p.planeP = c.planeP;
    p.directionP = c.directionP;
    p.n = c.n;
    p.twinIndex = c.twinIndex;
    p.planeNormal[1] = c.normal;
    bool readable = false;
    std::string why;
    readBack(4, 1, c.eti, pt, readable, why);
    SCOPED_TRACE(blockText(4, 1, c.eti, pt));
    try {
      recordStep(4, 1, c.eti, pt);
      EXPECT_TRUE(readable);
    } catch (const Error& e) {
      EXPECT_FALSE(readable);
      EXPECT_EQ(e.number, 8);
      EXPECT_EQ(e.message,
                "the step of twin index 4 cannot be recorded in LAMBDA.OUT: " + why);
    }
  }
}

// An index that fills its I4 field touches the field before it: the pair of the zeolite RSN
// at twin index 29 (C-centred, b = 41.8 Angstrom), plane (3 -101 6) in the conventional cell.
// Its block is recorded and reads back by the columns of the fields.
TEST(LambdaFile, AnIndexThatFillsItsFieldIsRecordedAndReadBack) {
  PairTable pt;
  TwinPair& p = pt.pair[0];
  p = chrysoberylPair();
  p.planeP = {52, -49, 6};
  p.directionP = {1, 0, 1};
  p.n = 58;
  p.twinIndex = 29;
  p.plane = {3, -101, 6};
  p.direction = {1, -1, 2};
  const RegionStep step = recordStep(29, 1, 9.67f, pt);
  const std::string text = lambdaText({step});
  EXPECT_NE(text.find("\n   3-101   6      1  -1   2\n"), std::string::npos) << text;
  std::istringstream in(text);
  LambdaBlock b;
  std::string why;
  ASSERT_TRUE(readLambdaBlock(in, b, why)) << why;
  EXPECT_EQ(b.pairs[0].plane, (Triple{3, -101, 6}));
  EXPECT_EQ(b.pairs[0].direction, (Triple{1, -1, 2}));
  EXPECT_EQ(b.pairs[0].planeP, (Triple{52, -49, 6}));
  EXPECT_EQ(b.pairs[0].twinIndex, 29);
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
  CapturedOutput cap;
  ExplorationState st = onePairState({1, 2, 5}, 5, 5, 0.5f, 1.0f);
  st.run.omega1 = 1.0f;
  Progression pg;
  EXPECT_EQ(progressStepReported(st, pg, cap.out), StepEnd::EndOfExploration);
  EXPECT_EQ(cap.report.str(),
            "\n\n  EXPLORATION STOPPED BECAUSE A SUBLATTICE WITH OBLIQUITY LOWER THAN  1.00 WAS "
            "FOUND\n");
  EXPECT_EQ(cap.console.str(), "");
  EXPECT_EQ(pg.nsteps, 0);
  EXPECT_EQ(lambdaText(pg.steps), "");
}

TEST(LambdaProgression, MerohedryEndsAtOnceAndIsReloaded) {
  CapturedOutput cap;
  ExplorationState st = onePairState({0, 0, 1}, 1, 1, 0.0f, 1.0f);
  st.nlambda = 4;
  Progression pg;
  EXPECT_EQ(progressStepReported(st, pg, cap.out), StepEnd::Reload);
  EXPECT_EQ(pg.nsteps, 1);
  EXPECT_EQ(pg.lastl, 4);
  st.pairs.pair[0] = TwinPair{};
  testing::reloadInto(st, pg);
  EXPECT_EQ(st.pairs.npairs, 1);
  EXPECT_EQ(st.pairs.pair[0].twinIndex, 1);
  EXPECT_FLOAT_EQ(pg.eti, 1.0f);
  EXPECT_EQ(lambdaText(pg.steps).substr(0, 18), "   4   1     1.00\n");
}

TEST(LambdaProgression, RatioTestStopsAtThePreviousStep) {
  struct Case {
    int firstCandidateIndex;
    bool stops;
  } cases[] = {{7, true}, {6, false}};
  for (const Case& c : cases) {
      CapturedOutput cap;
    ExplorationState st = onePairState({1, 2, 5}, 5, 5, 2.0f, 3.1f);  // PAIRD jumps 3.1 / 2 > 1.5
    st.cand.ind[0] = {c.firstCandidateIndex, c.firstCandidateIndex};
    Progression pg;
    pg.preveti = 6.0f;
    pg.prevd = 2.0f;
    const StepEnd end = progressStepReported(st, pg, cap.out);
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
  CapturedOutput cap;
  ExplorationState st = twoPairsOfIndexThree();
  st.nlambda = 9;
  Progression pg;
  pg.etibyn[2] = 8.5f;
  pg.preveti = 2.0f;
  EXPECT_EQ(progressStepReported(st, pg, cap.out), StepEnd::NextRegion);
  EXPECT_FLOAT_EQ(pg.eti, 8.5f);
  EXPECT_EQ(st.pairs.npairs, 2);
  EXPECT_EQ(lambdaText(pg.steps).substr(0, 18), "   9   2     8.50\n");
}

TEST(LambdaProgression, PrunedToANewNumberOfPairsTheEtiIsComputedForThePairsLeft) {
  // Two pairs of twin index 3; pruning drops the second (larger obliquity). No step had one
  // pair before: ETIBYN(1) is computed now, the twin index of pair 1, instead of staying 0.
  CapturedOutput cap;
  ExplorationState st = twoPairsOfIndexThree();
  Progression pg;
  EXPECT_EQ(progressStepReported(st, pg, cap.out), StepEnd::NextRegion);
  EXPECT_EQ(st.pairs.npairs, 1);
  EXPECT_FLOAT_EQ(pg.etibyn[1], 3.0f);
  EXPECT_FLOAT_EQ(pg.etibyn[2], 3.0f);
  EXPECT_EQ(lambdaText(pg.steps).substr(0, 18), "   4   1     3.00\n");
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
  CapturedOutput cap;
  ExplorationState st = twoPairsOfIndices(4, 3);
  st.nlambda = 8;
  Progression pg;
  pg.eti = 2.95f;
  pg.nsteps = 3;
  Silent silent;
  addStep(pg, silent, 7, 2, 2.95f, st.pairs);
  endExplorationReported(st, pg, cap.out);
  EXPECT_EQ(cap.console.str(),
            "\n\n EFFECTIVE TWIN INDEX ( 2.95) = TWIN INDEX OF PAIR No.  2 (within tolerance of "
            "0.1)\n - ONLY THIS PAIR IS RETAINED\n");
  EXPECT_EQ(st.pairs.npairs, 1);
  EXPECT_EQ(st.pairs.pair[0].twinIndex, 3);
  EXPECT_FLOAT_EQ(pg.eti, 3.0f);
  // The steps are replaced by one step, n = NLAMBDA - 1.
  PairTable expected;
  expected.pair[0] = st.pairs.pair[0];
  EXPECT_EQ(lambdaText(pg.steps), blockText(7, 1, 3.0f, expected));
}

TEST(LambdaProgression, NoRetainedPairWithoutAWrittenStepOrAPairWithinTolerance) {
  const struct {
    int nsteps;
    float eti;
  } cases[] = {{0, 3.0f}, {2, 1.4f}};
  for (const auto& c : cases) {
      CapturedOutput cap;
    ExplorationState st = twoPairsOfIndices(7, 6);
    Progression pg;
    pg.eti = c.eti;
    pg.nsteps = c.nsteps;
    endExplorationReported(st, pg, cap.out);
    EXPECT_EQ(cap.console.str(), "");
    EXPECT_EQ(st.pairs.npairs, 2);
    EXPECT_EQ(lambdaText(pg.steps), "");
  }
}

// ---- Reload -----------------------------------------------------------------------------------

// Records one step per ETI, for n = 4, 5, ...; pair 1 of step n carries n in its N.
void writeSteps(std::initializer_list<float> etis, std::vector<RegionStep>& steps) {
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
    steps.push_back(recordStep(n, n % 2 + 1, e, pt));
    ++n;
  }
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
      // ETI of 100 or more (regions of several hundred): the first step of smallest ETI
      // still wins, and a single step is read back instead of running off the end of the file.
      {{100.62f}, 4, 4, 1, 100.62f},
      {{150.0f, 120.0f, 130.0f}, 6, 5, 2, 120.0f},
      {{150.0f, 120.0f, 120.0f}, 6, 6, 1, 120.0f},
      {{150.0f, 99.0f, 130.0f}, 6, 5, 2, 99.0f},
  };
  for (const auto& c : cases) {
      ExplorationState st = unitCubeState(0);
    Progression pg;
    writeSteps(c.etis, pg.steps);
    pg.lastl = c.lastl;
    testing::reloadInto(st, pg);
    EXPECT_EQ(st.pairs.npairs, c.keptQ);
    EXPECT_EQ(st.pairs.pair[0].n, c.keptN);
    EXPECT_FLOAT_EQ(pg.eti, c.eti);
  }
}

// The step to report is always among the steps: none at all is a fault of the program.
TEST(LambdaProgression, ReloadWithoutTheStepToReportIsAFault) {
  ExplorationState st = unitCubeState(0);
  Progression pg;
  pg.lastl = 4;
  EXPECT_THROW(testing::reloadInto(st, pg), std::logic_error);
  EXPECT_EQ(st.pairs.npairs, 0);  // never a half-read pair table
}

}  // namespace
}  // namespace dravo
