// End to end: hostile INPUT.IN files run through the built engine. Every one must end in the
// ending its row names, and never in a crash or a sanitizer report (the sanitizer build runs
// this table too). Each run is waited for to its end; a hang is caught by CTest's time-out of
// the test, and the time the slow rows take is the benchmark's concern.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "engine_runner.h"

namespace dravo::test {
namespace {

using Lines = std::vector<std::string>;

enum class Ending {
  Complete,    // every record read is reported; the closing line and the end banner follow
  Error,       // the framed message of `error`, a line on standard error, exit status 2 (3 for
               // error 2); the end banner ends the report (not for error 2)
  Listing,     // the table listing, then a stop
  EmptyInput,  // no title line: exit status 1 and a message on standard error
};

struct Hostile {
  const char* name;
  std::string input;  // the whole file
  Ending ending;
  int error = 0;      // for Ending::Error
};

// The row's name stands for it in test listings.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

const std::string kClosing = "  CALCULATION TERMINATED - THE RESULTS ARE IN THE FILE \"OUTPUT.OUT\"";
const std::string kBannerLine = "  #####################";
const std::string kHeaderFrame = "  /_/_/_/_/_/_/_/_/_/_/_/_/_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\";
const std::string kStars = "  " + std::string(70, '*');

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The last line of a text that is not empty.
std::string lastLine(const std::string& text) {
  const Lines lines = splitLines(text);
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (!it->empty()) return *it;
  return "";
}

// A file of one title line and one record, each ended by a line feed.
std::string file(const std::string& record, const std::string& title = "hostile") {
  return title + "\n" + record + "\n";
}

// The default record with one group of its values replaced: the cell (6 values) or the tail
// from the index bounds on (10 values).
std::string withCell(const std::string& cell, const std::string& group = "1 1 0") {
  return file(group + " " + cell + " 0 0 3 3 1 1 20 0. 6 0.5");
}
std::string withTail(const std::string& tail, const std::string& group = "16 1 0") {
  return file(group + " 5.476 5.476 4.427 90. 90. 90. " + tail);
}

const std::string kDefault = "16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5";

// Bytes of a fixed pseudo-random sequence (a 32-bit linear congruential generator), so that
// the "binary file" row is the same file on every run.
std::string pseudoRandomBytes(std::size_t n, std::uint32_t seed) {
  std::string bytes(n, '\0');
  for (char& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<char>(seed >> 24);
  }
  return bytes;
}

std::string allByteValues() {
  std::string bytes;
  for (int r = 0; r < 4; ++r)
    for (int v = 0; v < 256; ++v) bytes += static_cast<char>(v);
  return bytes;
}

void checkEnding(const Hostile& h, const EngineRun& run) {
  ASSERT_TRUE(run.exitStatus >= 0 && run.exitStatus <= 3)
      << "exit status " << run.exitStatus << " (a crash or a signal)\n" << run.errors;
  // A sanitizer report or a library assertion would show on standard error.
  EXPECT_FALSE(contains(run.errors, "runtime error")) << run.errors;
  EXPECT_FALSE(contains(run.errors, "Sanitizer")) << run.errors;
  EXPECT_FALSE(contains(run.errors, "Assertion")) << run.errors;
  // Every line that was begun was finished.
  if (!run.report.empty()) {
    EXPECT_EQ(run.report.back(), '\n');
  }

  switch (h.ending) {
    case Ending::Complete:
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_EQ(run.errors, "");
      EXPECT_TRUE(contains(run.console, kClosing)) << run.console;
      EXPECT_TRUE(contains(run.console, kBannerLine));
      EXPECT_FALSE(contains(run.console, "COMPUTATION STOPPED"));
      EXPECT_GE(count(run.report, kHeaderFrame), 2);  // a run header opens and closes so
      break;
    case Ending::Error:
      EXPECT_EQ(run.exitStatus, h.error == 2 ? 3 : 2);
      // One line on standard error says what broke which rule.
      EXPECT_EQ(count(run.errors, "\n"), 1) << run.errors;
      EXPECT_EQ(run.errors.rfind("dravolimetry: ", 0), 0u) << run.errors;
      if (h.error == 9) {
        EXPECT_TRUE(contains(run.errors, "INPUT.IN")) << run.errors;
      } else {
        EXPECT_EQ(run.errors.rfind("dravolimetry: record 1: ", 0), 0u) << run.errors;
      }
      EXPECT_TRUE(contains(run.console, errorNumberLine(h.error))) << run.console;
      EXPECT_TRUE(contains(run.report, errorNumberLine(h.error)));
      EXPECT_FALSE(contains(run.console, kClosing));
      if (h.error == 2) {
        EXPECT_EQ(lastLine(run.report), kStars);  // the search stops without further output
      } else {
        EXPECT_TRUE(contains(run.report, kStars + "\n\n\n\n" + kBannerLine + "\n"));
      }
      break;
    case Ending::Listing:
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_EQ(run.errors, "");
      EXPECT_TRUE(contains(run.report, "m-3m"));  // the last point group of the table
      EXPECT_FALSE(contains(run.console, kClosing));
      break;
    case Ending::EmptyInput:
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_TRUE(contains(run.errors, "INPUT.IN")) << run.errors;
      break;
  }
}

class HostileInput : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileInput, EndsAsItsRowSaysWithinItsTime) {
  const Hostile& h = GetParam();
  checkEnding(h, runEngine(h.input));
}

// Why each row ends as it does:
// - a cell is refused (error 7) when a length is not positive, an angle is not strictly between
//   0 and 180 degrees, or the single-precision determinant of its metric is not positive and
//   finite: 1e15 cubes to 1e90, 3e38 squares past the float range, 1e-30 squares to 0, an angle
//   of 0.01 or 179.99 degrees has a float cosine of exactly +-1, and 120/120/120 or 10/10/170
//   degrees span no volume;
// - the normals recorded in LAMBDA.OUT are written F15.4, which holds less than 1e10: the
//   normal of a direction of a cell of 1e5 Angstrom has components of order a^2 = 1e10, so the
//   step could not be read back: error 8 at that step;
// - an i-TLS element fixes its one region to its own twin index: (99 98 0) with the direction
//   [99 98 0] of a cubic lattice has 99^2 + 98^2 = 19405, which the I4 of a LAMBDA.OUT block
//   header cannot hold: error 8 (so are the cubic I and F boundary records, whose elements are
//   all their own normals);
// - the planes (1..4 1 -40) of a cubic P crystal fix their regions to 801, 1605, 805 and 1617:
//   effective twin indices above 100 and twin indices above 1000, each a complete result;
// - error 8 refuses index bounds beyond +-999, more than a million index triples and NMAX
//   above 9999 before the header is written;
// - error 7 refuses, after the cell, OMEGA1 (its sign dropped) above OMEGA2, OMEGA2 above 90,
//   NMAX below 1 (before NMAX above 9999 is looked at), a negative TOLLIN and the single
//   element (0 0 0); a range through (0 0 0) skips it;
// - error 9 is a record that cannot be read: a value not of its type, a null value, a slash or
//   a repeat count, the end of the file inside a record, or a title with no record at all.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileInput,
    ::testing::Values(
        // cell lengths
        Hostile{"lengths_1e4", withCell("1e4 1e4 1e4 90 90 90"), Ending::Complete},
        Hostile{"lengths_1e5", withCell("1e5 1e5 1e5 90 90 90"), Ending::Error, 8},
        Hostile{"lengths_1e15", withCell("1e15 1e15 1e15 90 90 90"), Ending::Error, 7},
        Hostile{"length_3e38", withCell("3e38 5 5 90 90 90"), Ending::Error, 7},
        Hostile{"length_inf", withCell("5 inf 5 90 90 90"), Ending::Error, 7},
        Hostile{"lengths_1e-3", withCell("1e-3 1e-3 1e-3 90 90 90"), Ending::Complete},
        Hostile{"length_1e-13", withCell("1e-13 1 1 90 90 90"), Ending::Complete},
        Hostile{"lengths_1e-30", withCell("1e-30 1e-30 1e-30 90 90 90"), Ending::Error, 7},
        Hostile{"length_0", withCell("0 5 5 90 90 90"), Ending::Error, 7},
        Hostile{"length_minus_0", withCell("5 -0. 5 90 90 90"), Ending::Error, 7},
        Hostile{"length_negative", withCell("5 5 -5 90 90 90"), Ending::Error, 7},
        // cell angles
        Hostile{"angle_0", withCell("5 6 7 0 90 90"), Ending::Error, 7},
        Hostile{"angle_0.01", withCell("5 6 7 0.01 90 90"), Ending::Error, 7},
        Hostile{"angle_180", withCell("5 6 7 90 180 90"), Ending::Error, 7},
        Hostile{"angle_179.99", withCell("5 6 7 90 90 179.99"), Ending::Error, 7},
        Hostile{"angle_200", withCell("5 6 7 200 90 90"), Ending::Error, 7},
        Hostile{"angle_360", withCell("5 6 7 90 90 360"), Ending::Error, 7},
        Hostile{"angle_negative", withCell("5 6 7 -90 90 90"), Ending::Error, 7},
        Hostile{"angle_nan", withCell("5 6 7 90 nan 90"), Ending::Error, 7},
        Hostile{"angles_no_cell_flat", withCell("5 5 5 120 120 120"), Ending::Error, 7},
        Hostile{"angles_no_cell_sum", withCell("5 5 5 10 10 170"), Ending::Error, 7},
        Hostile{"angles_1_degree", withCell("5 6 7 1 1 1"), Ending::Complete},
        Hostile{"angles_60", withCell("5 6 7 60 60 60"), Ending::Complete},
        // index ranges
        Hostile{"range_thousands_cube", withTail("-999 999 -999 999 -999 999 20 0. 6 0.5"),
                Ending::Error, 8},
        Hostile{"range_full_int", withTail("-2147483648 2147483647 0 0 0 1 20 0. 6 0.5"),
                Ending::Error, 8},
        Hostile{"range_million_and_more", withTail("-49 50 -49 50 -50 50 20 0. 6 0.5"),
                Ending::Error, 8},
        Hostile{"range_bound_1000", withTail("0 0 0 1 0 1000 20 0. 6 0.5"), Ending::Error, 8},
        Hostile{"range_bound_minus_1000", withTail("-1000 0 0 1 0 1 20 0. 6 0.5"), Ending::Error,
                8},
        Hostile{"range_thousands_one_row", withTail("0 0 0 0 -999 999 20 0. 6 0.5"),
                Ending::Complete},
        Hostile{"range_upside_down", withTail("1 0 1 0 1 0 4 0. 6 0.5"), Ending::Complete},
        Hostile{"element_int_min_reduced", withTail("-2147483648 -2147483648 0 0 0 0 4 0. 6 0.5",
                                                    "1 1 0"),
                Ending::Complete},
        Hostile{"element_int_max", withTail("2147483647 2147483647 1 1 1 1 4 0. 6 0.5", "1 2 0"),
                Ending::Error, 8},
        Hostile{"itls_region_past_four_digits",
                file("53 1 0 5 5 5 90 90 90 99 99 98 98 0 0 20 0 6 0.5"), Ending::Error, 8},
        Hostile{"itls_regions_from_801_to_1617",
                file("53 1 0 4.05 4.05 4.05 90 90 90 1 4 1 1 -40 -40 4 0. 1. 0.1"),
                Ending::Complete},
        Hostile{"itls_cubic_F_999_998_997",
                file("53 4 0 5 5 5 90 90 90 999 999 998 998 997 997 30 0 6 0.5"), Ending::Error, 8},
        // boundary records of the centred lattices at +-999 (64-bit index products)
        Hostile{"boundary_R_obverse",
                file("25 3 0 5 5 12 90 90 120 998 999 -999 -998 999 999 20 0 6 0.5"),
                Ending::Complete},
        Hostile{"boundary_R_reverse_axes",
                file("25 8 1 5 5 12 90 90 120 998 999 -999 -998 999 999 20 0 6 0.5"),
                Ending::Complete},
        Hostile{"boundary_R_rhombohedral_axes",
                file("26 3 0 5 5 5 80 80 80 -999 -998 999 999 998 999 20 0 6 0.5"),
                Ending::Complete},
        Hostile{"boundary_R_rhombohedral_axes_axes",
                file("26 8 1 5 5 5 80 80 80 -999 -998 999 999 -999 -998 20 0 6 0.5"),
                Ending::Complete},
        Hostile{"boundary_I_orthorhombic",
                file("16 2 0 5 6 7 90 90 90 999 999 -999 -999 998 998 20 0 6 0.5"),
                Ending::Complete},
        Hostile{"boundary_F_orthorhombic_axes",
                file("16 4 1 5 6 7 90 90 90 -999 -999 999 999 -998 -998 20 0 6 0.5"),
                Ending::Complete},
        // primitive indices of five digits do not fit the I4 fields of LAMBDA.OUT; those of
        // four fill them and touch each other ("1997-9981998"), which the columns still hold
        Hostile{"boundary_R_plane_of_five_digit_primitive_indices",
                file("25 3 0 5 5 12 90 90 120 999 999 999 999 998 998 100 0 90 0.5"),
                Ending::Error, 8},
        Hostile{"boundary_R_axis_of_four_digit_primitive_indices",
                file("25 3 1 5 5 12 90 90 120 -998 -998 999 999 -999 -999 300 0 90 0.5"),
                Ending::Complete},
        // the zeolite RSN: the conventional plane (3 -101 6) at twin index 29 fills its field
        Hostile{"zeolite_RSN_index_filling_its_field",
                file("9 7 1 7.155 41.826 7.158 90. 90.003 90. 1 1 -1 -1 2 2 30 0. 6. 0.5"),
                Ending::Complete},
        Hostile{"boundary_I_cubic",
                file("53 2 0 5 5 5 90 90 90 -999 -998 999 999 998 999 20 0 6 0.5"),
                Ending::Error, 8},
        Hostile{"boundary_F_cubic_axes",
                file("53 4 1 5 5 5 90 90 90 -999 -998 999 999 998 999 20 0 6 0.5"),
                Ending::Error, 8},
        // the twin-index limit
        Hostile{"nmax_0", withTail("0 0 3 3 1 1 0 0. 6 0.5"), Ending::Error, 7},
        Hostile{"nmax_1", withTail("0 0 3 3 1 1 1 0. 6 0.5"), Ending::Complete},
        Hostile{"nmax_99", withTail("0 0 3 3 1 1 99 0. 6 0.5"), Ending::Complete},
        Hostile{"nmax_100", withTail("0 0 3 3 1 1 100 0. 6 0.5"), Ending::Complete},
        Hostile{"nmax_99_capacity", file("1 1 0 5 6 7 90 90 90 1 1 1 1 1 1 99 0 6 0.5"),
                Ending::Error, 2},
        Hostile{"nmax_9999", withTail("0 0 3 3 1 1 9999 0. 6 0.5"), Ending::Complete},
        Hostile{"nmax_10000", withTail("0 0 3 3 1 1 10000 0. 6 0.5"), Ending::Error, 8},
        Hostile{"nmax_negative", withTail("0 0 3 3 1 1 -1 0. 6 0.5"), Ending::Error, 7},
        Hostile{"nmax_minus_20000", withTail("0 0 3 3 1 1 -20000 0. 6 0.5"), Ending::Error, 7},
        Hostile{"nmax_int_min", withTail("0 0 3 3 1 1 -2147483648 0. 6 0.5"), Ending::Error, 7},
        Hostile{"nmax_int_max", withTail("0 0 3 3 1 1 2147483647 0. 6 0.5"), Ending::Error, 8},
        // obliquity and tolerance
        Hostile{"omega2_0", withTail("0 0 3 3 1 1 20 0. 0. 0.5"), Ending::Complete},
        Hostile{"omega2_90", withTail("0 0 3 3 1 1 20 0. 90. 0.5"), Ending::Complete},
        Hostile{"omega2_90_axes", withTail("0 0 3 3 1 1 20 0. 90. 0.5", "16 1 1"),
                Ending::Complete},
        Hostile{"omega2_negative", withTail("0 0 3 3 1 1 20 0. -6 0.5"), Ending::Error, 7},
        Hostile{"omega1_above_omega2", withTail("0 0 3 3 1 1 20 8. 6 0.5"), Ending::Error, 7},
        Hostile{"omega1_negative_above_omega2", withTail("0 0 3 3 1 1 20 -8. 6 0.5"),
                Ending::Error, 7},
        Hostile{"omega1_negative_below_omega2", withTail("0 0 3 3 1 1 20 -1. 6 0.5"),
                Ending::Complete},
        Hostile{"omega1_equal_omega2", withTail("0 0 3 3 1 1 20 6. 6 0.5"), Ending::Complete},
        Hostile{"omega2_above_90", withTail("0 0 3 3 1 1 20 0. 90.5 0.5"), Ending::Error, 7},
        Hostile{"omega2_1000", withTail("0 0 3 3 1 1 20 0. 1000 0.5"), Ending::Error, 7},
        Hostile{"omega2_inf", withTail("0 0 3 3 1 1 20 0. inf 0.5"), Ending::Error, 7},
        Hostile{"tollin_negative", withTail("0 0 3 3 1 1 20 0. 6 -0.5"), Ending::Error, 7},
        Hostile{"tollin_0", withTail("0 0 3 3 1 1 20 0. 6 0"), Ending::Complete},
        Hostile{"element_000", withTail("0 0 0 0 0 0 20 0. 6 0.5"), Ending::Error, 7},
        Hostile{"range_through_000", withTail("-1 1 0 0 0 0 4 0. 6 0.5"), Ending::Complete},
        Hostile{"tollin_nan", withTail("0 0 3 3 1 1 20 0. 6 nan"), Ending::Error, 7},
        // kinds of element
        Hostile{"ikind_2", file("16 1 2 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5"),
                Ending::Complete},
        Hostile{"ikind_60", file("16 1 60 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5"),
                Ending::Complete},
        Hostile{"ikind_negative_bad_codes",
                file("60 60 -1 -5 nan 0 0 0 0 -2147483648 2147483647 0 0 0 0 0 0 0 0"),
                Ending::Listing},
        // titles and line ends
        Hostile{"title_empty", file(kDefault, ""), Ending::Complete},
        Hostile{"title_10000", file(kDefault, std::string(10000, 'x')), Ending::Complete},
        Hostile{"title_only", "hostile\n", Ending::Error, 9},
        Hostile{"title_line_end_only", "\n", Ending::Error, 9},
        Hostile{"title_then_blank_lines", "hostile\n \n\t\n\n", Ending::Error, 9},
        Hostile{"record_then_blank_lines", file(kDefault + "\n  \n\n"), Ending::Complete},
        Hostile{"empty_file", "", Ending::EmptyInput},
        Hostile{"no_final_line_end", "hostile\n" + kDefault, Ending::Complete},
        Hostile{"crlf", "hostile\r\n" + kDefault + "\r\n", Ending::Complete},
        Hostile{"cr_only_is_one_title_line", "hostile\r" + kDefault + "\r", Ending::Error, 9},
        Hostile{"record_cut_short", "hostile\n16 1 0 5.476 5.476", Ending::Error, 9},
        // values that cannot be read as their type, and the forms refused like them
        Hostile{"letters_for_an_integer", withTail("0 0 3 3 1 1 twenty 0. 6 0.5"), Ending::Error,
                9},
        Hostile{"letters_for_a_real", withCell("5 6 seven 90 90 90"), Ending::Error, 9},
        Hostile{"integer_with_a_point", withTail("0 0 3 3 1 1 16. 0. 6 0.5"), Ending::Error, 9},
        Hostile{"integer_with_an_exponent", withTail("0 0 3 3 1 1 1e+06 0. 6 0.5"),
                Ending::Error, 9},
        Hostile{"integer_beyond_32_bits", withTail("0 0 3 3 1 1 2147483648 0. 6 0.5"),
                Ending::Error, 9},
        Hostile{"record_of_18_values",
                file("16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6"), Ending::Error, 9},
        Hostile{"null_value", withTail("0 0 3 3 1 1 20 0.,,6 0.5"), Ending::Error, 9},
        Hostile{"slash_before_the_end", withTail("0 0 3 3 1 1 20 0. 6 /"), Ending::Error, 9},
        Hostile{"repeat_count", withTail("0 0 3 3 1 1 20 2*6 0.5"), Ending::Error, 9},
        Hostile{"value_of_5000_digits", withTail("0 0 3 3 1 1 20 0. " + std::string(5000, '6') +
                                                 " 0.5"),
                Ending::Error, 9},
        Hostile{"second_record_unreadable", file(kDefault + "\n16 1 0 x"), Ending::Error, 9},
        Hostile{"nul_in_a_value", file("16 1 0 5.476 5.4" + std::string(1, '\0') +
                                       "76 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5"),
                Ending::Error, 9},
        Hostile{"binary_file", pseudoRandomBytes(4096, 20150101u), Ending::Error, 9},
        Hostile{"every_byte_value", allByteValues(), Ending::Error, 9},
        Hostile{"binary_title_then_record", pseudoRandomBytes(300, 7u) + "\n" + kDefault + "\n",
                Ending::Complete}),
    [](const ::testing::TestParamInfo<Hostile>& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The pseudo-random "binary" title must hold no line feed, or the row would test another case.
TEST(HostileInputFiles, BinaryTitleHoldsNoLineFeed) {
  EXPECT_EQ(pseudoRandomBytes(300, 7u).find('\n'), std::string::npos);
}

// A title of 10000 characters is cut to its first 80 in the run header.
TEST(HostileInputFiles, LongTitleIsCutToEightyCharacters) {
  const std::string title = std::string(80, 'a') + std::string(9920, 'b');
  const EngineRun run = runEngine(file(kDefault, title));
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(contains(run.report, "\n  " + std::string(80, 'a') + "\n"));
  EXPECT_FALSE(contains(run.report, "ab"));
}

// CR LF line ends and a missing final line end change nothing in what the engine writes.
TEST(HostileInputFiles, LineEndsDoNotChangeTheRun) {
  const EngineRun lf = runEngine("Chrysoberyl\n" + kDefault + "\n");
  ASSERT_EQ(lf.exitStatus, 0);
  for (const std::string& input :
       {"Chrysoberyl\r\n" + kDefault + "\r\n", "Chrysoberyl\n" + kDefault,
        "Chrysoberyl\r\n" + kDefault}) {
    const EngineRun other = runEngine(input);
    EXPECT_EQ(other.exitStatus, 0);
    EXPECT_EQ(other.report, lf.report);
    EXPECT_EQ(other.console, lf.console);
    EXPECT_EQ(other.lambda, lf.lambda);
  }
}

// Error 8 has the framed one-line message of the other record checks, 72 characters wide.
TEST(HostileInputFiles, SizeRefusalIsAFramedMessage) {
  const EngineRun run = runEngine(withTail("0 0 3 3 1 1 10000 0. 6 0.5"));
  ASSERT_EQ(run.exitStatus, 2);
  const std::string message =
      "  ****      THE INDEX RANGES OR NMAX IN INPUT ARE TOO LARGE         ****";
  ASSERT_EQ(message.size(), 72u);
  EXPECT_TRUE(contains(run.report, errorNumberLine(8) + "\n" + message + "\n" + kStars + "\n"));
  EXPECT_FALSE(contains(run.report, "Point Group:"));
}

// Every point-group code and every lattice code from -1 to 60, each with a cell that fits the
// group's family: a group outside 1..53 is error 6, then a lattice code outside 1..8 error 3,
// then the group-lattice rules give error 4, and every other pair runs to a complete report.
// The rules are written out here from the crystallographic table of the record checks. Every
// group meets the lattice codes -1..9 and 60; the codes 10..59, which fail exactly as 9 does,
// are run with the groups -1, 1, 53 and 60 only, to keep the table fast.
bool oneOf(int v, std::initializer_list<int> list) {
  for (int x : list)
    if (v == x) return true;
  return false;
}

bool latticeFits(int g, int l) {
  const bool rhomb = l == 3 || l == 8 || oneOf(g, {29, 30, 33, 34, 37, 38});
  if (g >= 12 && g <= 16) return !rhomb;                               // orthorhombic
  if (g >= 17 && g <= 24) return !rhomb && l != 5 && l != 6;           // tetragonal
  if (g >= 25 && g <= 40) {                                            // trigonal
    if (!oneOf(l, {1, 3, 8})) return false;
    if (oneOf(g, {29, 30, 33, 34, 37, 38}) && l == 1) return false;
    if (oneOf(g, {31, 32, 35, 36, 39, 40}) && l != 1) return false;
    if (oneOf(g, {26, 28}) && !oneOf(l, {3, 8})) return false;
    return true;
  }
  if (g >= 41 && g <= 48) return l == 1;                               // hexagonal
  if (g >= 49) return oneOf(l, {1, 2, 4});                             // cubic
  if (g >= 3) return !rhomb;  // monoclinic: no two-fold axis or mirror keeps the R centring
  return true;                                                         // triclinic
}

// Hexagonal axes for the trigonal groups in hexagonal axes and the hexagonal groups; a cube
// (which also has a = b = c and equal angles for the rhombohedral axes) for every other group.
std::string cellFor(int g) {
  const bool hexagonalAxes = oneOf(g, {25, 27, 29, 31, 32, 33, 35, 36, 37, 39, 40}) ||
                             (g >= 41 && g <= 48);
  return hexagonalAxes ? "5 5 8 90 90 120" : "5 5 5 90 90 90";
}

class EveryCode : public ::testing::TestWithParam<int> {};

TEST_P(EveryCode, GroupWithEveryLatticeCode) {
  const int g = GetParam();
  const bool everyLattice = oneOf(g, {-1, 1, 53, 60});
  for (int l = -1; l <= 60; ++l) {
    if (l > 9 && l < 60 && !everyLattice) continue;
    SCOPED_TRACE("point group " + std::to_string(g) + ", lattice " + std::to_string(l));
    Hostile h{"code", file(std::to_string(g) + " " + std::to_string(l) + " 0 " + cellFor(g) +
                           " 1 1 2 2 3 3 4 0 6 0.5"),
              Ending::Complete};
    if (g < 1 || g > 53) {
      h.ending = Ending::Error;
      h.error = 6;
    } else if (l < 1 || l > 8) {
      h.ending = Ending::Error;
      h.error = 3;
    } else if (!latticeFits(g, l)) {
      h.ending = Ending::Error;
      h.error = 4;
    }
    checkEnding(h, runEngine(h.input));
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, EveryCode, ::testing::Range(-1, 61));

}  // namespace
}  // namespace dravo::test
