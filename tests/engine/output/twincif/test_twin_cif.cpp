// The twin-law CIF read back with gemmi's own parser: blocks, TwinCrys items, the individuals
// with their matrices (integers as integers, other entries with six decimals).
#include <gtest/gtest.h>

#include <gemmi/cif.hpp>   // for read_string
#include <gemmi/numb.hpp>  // for as_number

#include <sstream>

#include "output/twin_cif.h"

namespace dravo {
namespace {

namespace cif = gemmi::cif;

// The operation is worked out from the plane and direction, while the twin index and obliquity are
// stored as given, so a caller has to pass values that belong to the pair. The planes flag chooses
// the element kind that decides the operation's type.
TwinLawPair pairOf(const Triple& hkl, const Triple& uvw, int n, float obl, bool planes,
                   const char* twinning, const char* type) {
  TwinLawPair p;
  p.plane = hkl;
  p.direction = uvw;
  p.twinIndex = n;
  p.obliquity = obl;
  p.twinning = twinning;
  p.operation = twinOperation(hkl, uvw, twinOperationTypeFor(planes ? ElementKind::Plane : ElementKind::Axis));
  p.cifLatticeType = type;
  return p;
}

// The text goes through gemmi's parser, which throws on malformed CIF, so a syntax error fails the
// calling test before any value is compared. The raw text is stored first and only when asked for.
cif::Document written(const std::vector<TwinLawElement>& elements, std::string* text = nullptr) {
  std::ostringstream os;
  writeTwinLawCif(os, elements);
  if (text) *text = os.str();
  return cif::read_string(os.str());
}

// The order fixes the column numbers the tests use: 0 is the id, 1 the type, 2 + 3 * i + j the
// matrix entry of row i and column j counted from 0 (i = 1, j = 2 gives 7, twin_matrix_23), and 11
// the mass fraction.
const std::vector<std::string> kTags = {
    "id",  "twin_lattice_type", "twin_matrix_11", "twin_matrix_12",       "twin_matrix_13",
    "twin_matrix_21", "twin_matrix_22", "twin_matrix_23", "twin_matrix_31", "twin_matrix_32",
    "twin_matrix_33", "mass_fraction_refined"};

// Cells are copied as they stand in the file, without unquoting, so a bare ? can be compared
// directly. If a tag is missing gemmi finds no table and the result is empty, which the row counts
// in the tests catch.
std::vector<std::vector<std::string>> individuals(cif::Block& block) {
  std::vector<std::vector<std::string>> rows;
  for (auto row : block.find("_twin_individual.", kTags)) {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < kTags.size(); ++i) r.push_back(row[i]);
    rows.push_back(r);
  }
  return rows;
}

// The dictionary's own example: point group 3 twinned by the two-fold axis [1 1 0].
TEST(TwinCif, WorkedCaseReadsBack) {
  TwinLawElement el;
  el.record = 1;
  el.planes = false;
  el.element = {1, 1, 0};
  el.pairs = {pairOf({1, 1, 0}, {1, 1, 0}, 1, 0.f, false, "TWINNING BY SYNGONIC MEROHEDRY",
                     "mt_II")};
  std::string text;
  cif::Document doc = written({el}, &text);
  ASSERT_EQ(doc.blocks.size(), 1u);
  cif::Block& b = doc.blocks[0];
  EXPECT_EQ(b.name, "twin_1_axis_1_1_0");
  // A missing tag gives a null pointer, so the test must stop here before the next line
  // dereferences it.
  ASSERT_NE(b.find_value("_twin.dimensionality"), nullptr);
  EXPECT_EQ(cif::as_string(*b.find_value("_twin.dimensionality")), "triperiodic");
  const std::string details = cif::as_string(*b.find_value("_twin.special_details"));
  EXPECT_NE(details.find("Record 1, axis [1 1 0] examined"), std::string::npos) << details;
  EXPECT_NE(details.find("Individual 2: pair 1, (1 1 0) / [1 1 0], twin index 1, obliquity 0.00 "
                         "degrees,\n  TWINNING BY SYNGONIC MEROHEDRY."),
            std::string::npos)
      << details;
  EXPECT_EQ(details.find("Hybrid"), std::string::npos);
  const auto rows = individuals(b);
  ASSERT_EQ(rows.size(), 2u) << text;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "ref", "1", "0", "0", "0", "1", "0", "0", "0",
                                               "1", "?"}));
  // The two-fold axis [1 1 0] exchanges the first two axes and reverses the third.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "mt_II", "0", "1", "0", "1", "0", "0", "0",
                                               "0", "-1", "?"}));
}

// Rational entries: six decimals that read back to the exact value within 5e-7; one block per
// element with pairs, in order, with the hybrid twin named.
TEST(TwinCif, RationalEntriesAndSeveralBlocks) {
  TwinLawElement cubic;  // spinel-law mirror (1 1 1): entries 1/3 and -2/3
  cubic.record = 1;
  cubic.element = {1, 1, 1};
  cubic.pairs = {pairOf({1, 1, 1}, {1, 1, 1}, 3, 0.f, true, "TWINNING BY RETICULAR MEROHEDRY",
                        "rmt")};
  // Placed between two elements that have pairs, so that skipping it must not disturb the order:
  // the second block belongs to record 2.
  TwinLawElement none;  // no pair located: no block
  none.record = 1;
  none.element = {0, 1, 2};
  TwinLawElement hybrid;
  // The dot product for the first pair is 6 + 6 + 10 = 22, which is even, hence index 11; the
  // second gives 5 + 5 + 8 = 18, hence 9.
  hybrid.record = 2;
  hybrid.element = {1, -1, 2};
  hybrid.pairs = {pairOf({1, -1, 2}, {6, -6, 5}, 11, 0.25f, true,
                         "TWINNING BY RETICULAR PSEUDO-MEROHEDRY", "rpmt"),
                  pairOf({1, -1, 2}, {5, -5, 4}, 9, 0.92f, true,
                         "TWINNING BY RETICULAR PSEUDO-MEROHEDRY", "rpmt")};
  hybrid.effectiveTwinIndex = 3.7f;

  std::string text;
  cif::Document doc = written({cubic, none, hybrid}, &text);
  ASSERT_EQ(doc.blocks.size(), 2u) << text;
  EXPECT_EQ(doc.blocks[0].name, "twin_1_plane_1_1_1");
  // The minus sign of a negative index is kept in the block name.
  EXPECT_EQ(doc.blocks[1].name, "twin_2_plane_1_-1_2");

  const auto cubicRows = individuals(doc.blocks[0]);
  ASSERT_EQ(cubicRows.size(), 2u);
  EXPECT_EQ(cubicRows[1][1], "rmt");
  // A mirror entry is the identity entry less 2/3 here: 1 - 2/3 = 1/3 on the diagonal and 0 - 2/3
  // = -2/3 off it.
  EXPECT_EQ(cubicRows[1][2], "0.333333");
  EXPECT_EQ(cubicRows[1][3], "-0.666667");

  const std::string details = cif::as_string(*doc.blocks[1].find_value("_twin.special_details"));
  EXPECT_NE(details.find("Hybrid twin of 2 sublattices, effective twin index 3.7."),
            std::string::npos)
      << details;
  EXPECT_NE(details.find("obliquity 0.92 degrees"), std::string::npos) << details;
  const auto rows = individuals(doc.blocks[1]);
  ASSERT_EQ(rows.size(), 3u);
  // Row 0 is the reference individual, so row k describes pair k - 1 and carries the id k + 1.
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const TwinOperation& op = *hybrid.pairs[k - 1].operation;
    EXPECT_EQ(rows[k][0], std::to_string(k + 1));
    EXPECT_EQ(rows[k][1], "rpmt");
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // The cast makes this a floating-point division; the tolerance below is half a unit of the
        // sixth decimal, the largest error rounding can leave.
        const double exact = static_cast<double>(op.direct[i][j]) / op.denominator;
        EXPECT_NEAR(cif::as_number(rows[k][2 + 3 * i + j]), exact, 5e-7) << rows[k][2 + 3 * i + j];
      }
    EXPECT_EQ(rows[k][11], "?");
  }
}

TEST(TwinCif, UnknownValuesAreQuestionMarks) {
  TwinLawElement el;
  el.record = 3;
  el.element = {0, 0, 1};
  TwinLawPair p;
  p.plane = {0, 0, 1};
  p.direction = {0, 0, 1};
  p.twinIndex = 1;
  el.pairs = {p};  // neither a type nor an operation
  cif::Document doc = written({el});
  ASSERT_EQ(doc.blocks.size(), 1u);
  const auto rows = individuals(doc.blocks[0]);
  ASSERT_EQ(rows.size(), 2u);
  // Column 0 is left out because the id is known even when nothing else is.
  for (std::size_t c = 1; c < kTags.size(); ++c) EXPECT_EQ(rows[1][c], "?") << kTags[c];
}

TEST(TwinCif, NoPairsNoBlocks) {
  std::string text;
  EXPECT_TRUE(written({}, &text).blocks.empty());
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace dravo
