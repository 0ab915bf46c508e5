// FINAL against the twin-lattice blocks of reference runs of an independent implementation
// (data/*.OUT, copied from those runs). The pair values are the ones that run's result report
// handed over: the obliquity as re-read from its LAMBDA.OUT (4 decimals), the directions in
// TRANSIDX mode-4 form as they follow from its printed initial cell and final matrix, and the
// idealised-lattice code from its in-plane periods and angle.
#include <fstream>

#include "final_harness.h"

namespace dravo::test {
namespace {

// The block of the n-th "Index :" line (counted from 1): from the empty line before it to the
// twin-type line.
std::string referenceBlock(const std::string& file, int n) {
  std::ifstream in(std::string(DRAVO_GOLDEN_DATA) + "/reference/" + file + "/OUTPUT.OUT");
  EXPECT_TRUE(in.good()) << file;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::vector<std::string> v = lines(ss.str());
  int at = -1;
  for (int k = 0; k < n; ++k) at = findLine(v, "  Index :", at + 1);
  EXPECT_GE(at, 1) << file << " block " << n;
  if (at < 1) return {};
  const int end = findLine(v, "  TWINNING BY", at);
  EXPECT_GE(end, at);
  std::string block;
  for (int i = at - 1; i <= end; ++i) block += v[i] + "\n";
  return block;
}

struct ReferenceCase {
  const char* name;
  const char* file;
  int block;
  Crystal crystal;
  PairInput pair;
  char finalLetter;
  int mult;
  // The final letter the reference run printed where it differs from ours (0: the same). That
  // run keeps the fixed letters of the monoclinic rules; ours follows the cell (see below).
  char referenceLetter = 0;
};

// The reference block with its final letter line replaced by ours, after checking that the
// reference prints `referenceLetter` there.
std::string withOurFinalLetter(const std::string& block, char referenceLetter, char ours) {
  const std::string head = "  * Twin lattice after final transformation (if any)\n";
  const std::string letterLine = "  Twin lattice-type: ";
  const std::size_t fin = block.find(head);
  const std::size_t at = fin == std::string::npos ? fin : block.find(letterLine, fin);
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) return block;
  std::string b = block;
  EXPECT_EQ(b[at + letterLine.size()], referenceLetter);
  b[at + letterLine.size()] = ours;
  return b;
}

const Crystal CHRYSOBERYL{5.476f, 5.476f, 4.427f, 90.0f, 90.0f, 90.0f, 1, 0, 0.5f, false, 16};
const Crystal STAUROLITE{7.86f, 16.6f, 5.65f, 90.0f, 90.45f, 90.0f, 7, 0, 0.5f, false, 9};
const Crystal CORUNDUM{4.759f, 4.759f, 12.991f, 90.0f, 90.0f, 120.0f, 3, 0, 0.25f, true, 37};
const Crystal SPINEL{8.08f, 8.08f, 8.08f, 90.0f, 90.0f, 90.0f, 4, 0, 0.1f, false, 53};
// Rhombohedral axes: the run works in the given (primitive) cell, lattice code 1.
const Crystal HEMATITE{5.427f, 5.427f, 5.427f, 55.28f, 55.28f, 55.28f, 1, 1, 1.0f, true, 38};

const ReferenceCase CASES[] = {
    // P, no transformation but unique axis c (code 2); Niggli check.
    {"chrysoberyl", "default", 1, CHRYSOBERYL,
     {{0, 3, 1}, {0, 1, -3}, {0, 2, 1}, {1, 0, 0}, 'P', 16, 0.3981f, 7}, 'P', 1},
    // C lattice, letter A: acute angles (code 18), unique axis b with acute beta (code 9, C).
    {"staurolite", "staurolite-231", 1, STAUROLITE,
     {{2, 3, 1}, {2, 0, -4}, {6, 2, 6}, {2, -2, 2}, 'A', 9, 0.7089f, 12}, 'C', 2},
    // R obverse, letter B, triclinic metric: acute angles only; tetragonal idealised lattice.
    {"corundum 1", "corundum-1", 1, CORUNDUM,
     {{1, 1, -1}, {3, -3, 0}, {16, 17, -1}, {3, 3, 6}, 'B', 24, 3.1237f, 17}, 'B', 2},
    {"corundum 2", "corundum-1", 2, CORUNDUM,
     {{1, 1, -1}, {3, -3, 0}, {13, 14, -1}, {3, 3, 6}, 'B', 16, 3.7483f, 14}, 'B', 2},
    // F lattice, beta 60: acute angles, then a = c at 120 degrees (code 3); hexagonal.
    {"spinel", "spinel-0", 1, SPINEL,
     {{1, -1, 1}, {0, 1, 1}, {2, -2, 2}, {1, 1, 0}, 'P', 46, 0.0f, 3}, 'P', 1},
    // Rotation twins; unique axis c: B selects code 6 (b, c, a), which takes the centred face
    // (a, c) to (c, a): the cell is A (half of b + c, (4 3 -4) in block 1, is a lattice vector;
    // half of a + b is not), where the reference prints the rule's C. C takes code 13 and the
    // obtuse-beta step, then the Niggli check.
    {"hematite 1", "hematite_rh-2", 1, HEMATITE,
     {{4, 4, 7}, {7, 7, -8}, {0, 0, 1}, {1, -1, 0}, 'B', 24, 0.1545f, 7}, 'A', 2, 'C'},
    {"hematite 2", "hematite_rh-2", 2, HEMATITE,
     {{7, 7, 12}, {6, 6, -7}, {0, 0, 1}, {1, -1, 0}, 'C', 24, 1.1620f, 6}, 'P', 1},
    {"hematite 3", "hematite_rh-2", 3, HEMATITE,
     {{3, 3, 5}, {5, 5, -6}, {0, 0, 1}, {1, -1, 0}, 'B', 24, 2.5679f, 5}, 'A', 2, 'C'},
    {"hematite 4", "hematite_rh-2", 4, HEMATITE,
     {{5, 5, 8}, {4, 4, -5}, {0, 0, 1}, {1, -1, 0}, 'C', 24, 4.6705f, 4}, 'P', 1},
};

TEST(FinalReference, BlocksOfTheReferenceRuns) {
  for (const ReferenceCase& c : CASES) {
    SCOPED_TRACE(c.name);
    const FinalResult r = runFinal(c.crystal, c.pair);
    std::string expected = referenceBlock(c.file, c.block);
    ASSERT_GT(lines(expected).size(), 20u);
    if (c.referenceLetter != 0)
      expected = withOurFinalLetter(expected, c.referenceLetter, c.finalLetter);
    EXPECT_EQ(r.report, expected);
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(r.letter, c.finalLetter);
    EXPECT_EQ(r.mult, c.mult);
    checkPrintedCellAgainstMatrix(c.crystal, r.report);
    // For a P crystal: the printed letter is the one the twin lattice makes of the printed cell.
    if (c.crystal.latt == 1) {
      DMat b0{}, cum{};
      const Triple* cols[3] = {&c.pair.d1, &c.pair.uvw, &c.pair.d2};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) b0[i][j] = (*cols[j])[i];
      char printed = ' ';
      ASSERT_TRUE(printedFinalCell(r.report, cum, printed));
      EXPECT_EQ(printed, letterOfCell(cum, twinLatticeOf(b0)));
    }
  }
}

}  // namespace
}  // namespace dravo::test
