// End to end: the cell report blocks of P, I, F, C-centred monoclinic and R cells, on the
// console and in the report, with the values of the worked cases. Each record examines one
// symmetry element of its point group, which is dropped at once, so the cell report is all the
// record writes besides its header.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_runner.h"

namespace dravo::test {
namespace {

using Lines = std::vector<std::string>;

// Headings are compared as whole lines, so the two leading blanks count, and so does the blank
// after the colon in the parameter headings.
const std::string kDirectInput = "  Direct metric tensor of the input cell";
const std::string kDirectPrim = "  Direct metric tensor of the primitive cell";
const std::string kPrimParams = "  Parameters of the primitive cell: ";
const std::string kRecipInput = "  Reciprocal metric tensor of the input cell";
const std::string kRecipConvParams = "  Parameters of the reciprocal conventional cell: ";
const std::string kRecipPrim = "  Reciprocal metric tensor of the primitive cell";
const std::string kRecipPrimParams = "  Parameters of the reciprocal primitive cell: ";

// Keeps the headings in order of appearance, repeats included, so comparing the result with an
// expected list also catches a block that is missing, extra, doubled or out of order.
Lines headingsIn(const std::string& text) {
  const Lines all{kDirectInput, kDirectPrim, kPrimParams, kRecipInput,
                  kRecipConvParams, kRecipPrim, kRecipPrimParams};
  Lines found;
  for (const auto& line : splitLines(text))
    if (std::find(all.begin(), all.end(), line) != all.end()) found.push_back(line);
  return found;
}

// Needs an exact match of the whole line, column blanks included, but accepts it anywhere in the
// text, whichever block it stands in.
bool hasLine(const std::string& text, const std::string& line) {
  const Lines lines = splitLines(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct CellCase {
  // Becomes the suffix of the test name, so GoogleTest needs it unique and made of letters, digits
  // or underscores.
  const char* name;
  // The 19 values of one record in the order of AuditRecord: "53 2 0" is igroup, latt, ikind, then
  // come the six cell parameters, idxmin, idxmax, nmax, omega1, omega2 and tollin.
  const char* record;
  // True where the report must also hold the blocks of a primitive cell, false where the input
  // cell is already primitive.
  bool primitiveBlocks;
  Lines reportLines;  // lines the report must hold
};

class CellReport : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellReport, WritesTheBlocksOfItsLatticeWithTheWorkedValues) {
  const CellCase& c = GetParam();
  // The first line is the title, and the record follows on a line of its own.
  const EngineRun run = runEngine(std::string("cell\n") + c.record + "\n");
  // Ends the case here on failure, since the output of a failed run is not worth comparing.
  ASSERT_EQ(run.exitStatus, 0);
  const Lines reportBlocks =
      c.primitiveBlocks ? Lines{kDirectInput, kDirectPrim, kPrimParams, kRecipInput,
                                kRecipConvParams, kRecipPrim, kRecipPrimParams}
                        : Lines{kDirectInput, kRecipInput, kRecipConvParams};
  // The console gets fewer blocks than the report: no parameter headings, and of the primitive
  // cell only the reciprocal tensor.
  const Lines consoleBlocks = c.primitiveBlocks ? Lines{kDirectInput, kRecipInput, kRecipPrim}
                                                : Lines{kDirectInput, kRecipInput};
  EXPECT_EQ(headingsIn(run.report), reportBlocks);
  EXPECT_EQ(headingsIn(run.console), consoleBlocks);
  // With an empty list, as for RhombohedralAxes, only the headings are checked.
  for (const auto& line : c.reportLines) EXPECT_TRUE(hasLine(run.report, line)) << line;
}

// The values follow from the cells. CubicI: 4^3 = 64, halved to 32, with edge 4*sqrt(3)/2 =
// 3.4641. CubicF: 64/4 = 16, edge 4/sqrt(2) = 2.8284. R: 5*5*12*sin(120) = 259.808, a third of it
// 86.603, edge sqrt(25/3 + 16) = 4.9329, the same for obverse and reverse.
INSTANTIATE_TEST_SUITE_P(
    Lattices, CellReport,
    ::testing::Values(
        CellCase{"OrthorhombicP", "16 1 0 5.476 5.476 4.427 90 90 90 1 1 0 0 0 0 4 0 6 0.5", false,
                 {"      29.987        0.000        0.000", "       0.000       29.987        0.000",
                  "       0.000        0.000       19.598"}},
        CellCase{"CubicI", "53 2 0 4 4 4 90 90 90 1 1 0 0 0 0 4 0 6 0.5", true,
                 {"  Volume:               64.000", "  Volume:               32.000",
                  "  a =     3.4641 b =     3.4641 c =     3.4641",
                  "  alpha = 109.471 beta = 109.471 gamma = 109.471"}},
        CellCase{"CubicF", "53 4 0 4 4 4 90 90 90 1 1 0 0 0 0 4 0 6 0.5", true,
                 {"  Volume:               16.000", "  a =     2.8284 b =     2.8284 c =     2.8284",
                  "  alpha =  60.000 beta =  60.000 gamma =  60.000"}},
        CellCase{"HexagonalAxesRObverse", "29 3 1 5 5 12 90 90 120 1 1 0 0 0 0 4 0 6 0.5", true,
                 {"  Volume:              259.808", "  Volume:               86.603",
                  "  a =     4.9329 b =     4.9329 c =     4.9329",
                  "  alpha =  60.902 beta =  60.902 gamma =  60.902"}},
        CellCase{"HexagonalAxesRReverse", "29 8 1 5 5 12 90 90 120 1 1 0 0 0 0 4 0 6 0.5", true,
                 {"  Volume:              259.808", "  Volume:               86.603",
                  "  a =     4.9329 b =     4.9329 c =     4.9329",
                  "  alpha =  60.902 beta =  60.902 gamma =  60.902"}},
        // a group in rhombohedral axes is primitive already: the lattice code becomes P
        CellCase{"RhombohedralAxes", "26 3 1 5 5 5 80 80 80 1 1 1 1 1 1 4 0 6 0.5", false, {}},
        CellCase{"MonoclinicC", "9 7 1 7.86 16.6 5.65 90 100 90 0 0 1 1 0 0 4 0 6 0.5", true,
                 {"  Volume:              725.990", "  Volume:              362.995"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dravo::test
