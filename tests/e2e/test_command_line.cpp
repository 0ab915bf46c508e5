// End to end: the command line of the engine (--help, --check, unknown options). Without
// arguments the engine runs as the other end-to-end tests show.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine_runner.h"

namespace dravo::test {
namespace {

using nlohmann::json;

// Holds exactly 19 values and no line end, so each use adds its own title and newline. The cases
// that append text rely on this count: a 20th value here would change the notes they expect.
const std::string kDefault = "16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5";

TEST(CommandLine, HelpListsTheOptionsAndTheExitStatuses) {
  const EngineRun run = runEngineWith({"--help"}, "");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, "");
  // rfind with start position 0 can match only at the beginning, so this asks that the console
  // text starts with the usage line.
  EXPECT_EQ(run.console.rfind("Usage: dravolimetry", 0), 0u) << run.console;
  // The leading blanks are part of each match, so a mention of an option inside running text does
  // not stand in for its entry in the list.
  for (const char* part : {"  --check ", "  --help ", "  --twin-cif FILE ", "Exit status:",
                           "   0  every record",
                           "   1  a file or system failure", "   2  a record failed",
                           "   3  the search capacity", "  64  a bad command line"})
    EXPECT_TRUE(contains(run.console, part)) << part;
  EXPECT_TRUE(run.files.empty());  // nothing is run
}

struct BadCommandLine {
  std::vector<std::string> args;
  // Only the middle of the line: the test adds the program name before it and the hint to --help
  // after it, then compares the whole.
  const char* message;
};

class BadArguments : public ::testing::TestWithParam<BadCommandLine> {};

// A bad command line: one line on standard error, exit status 64, nothing run or written.
TEST_P(BadArguments, EndWithStatus64AndRunNothing) {
  const EngineRun run = runEngineWith(GetParam().args, "", "t\n" + kDefault + "\n", true);
  EXPECT_EQ(run.exitStatus, 64);
  EXPECT_EQ(run.errors, std::string("dravolimetry: ") + GetParam().message +
                            " (dravolimetry --help lists the options)\n");
  EXPECT_EQ(run.console, "");
  // The input is a valid record, so a run would have something to work on; finding INPUT.IN alone
  // shows that no output file was written beside it.
  EXPECT_EQ(run.files, std::vector<std::string>{"INPUT.IN"});
}

// A near miss such as --chek is not taken for --check, a bare file name is refused like an option,
// and --help does not win over a wrong argument that follows it.
INSTANTIATE_TEST_SUITE_P(
    Table, BadArguments,
    ::testing::Values(BadCommandLine{{"-x"}, "unknown option '-x'"},
                      BadCommandLine{{"--chek"}, "unknown option '--chek'"},
                      BadCommandLine{{"INPUT.IN"}, "unknown option 'INPUT.IN'"},
                      BadCommandLine{{"--check", "--help"},
                                     "--check and --help cannot be combined"},
                      BadCommandLine{{"--help", "extra"}, "unknown option 'extra'"}));

// --check: the reader and the record checks on standard input, one JSON object in return.
struct CheckCase {
  // Becomes the suffix of the test name through the lambda at the end of the table, so it must be
  // unique there and hold only letters, digits and underscores.
  const char* name;
  std::string text;  // standard input
  int exitStatus;
  json answer;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Notes given as a braced list become a JSON array, even with a single string in the braces.
json passed(int records, json notes = json::array()) {
  return {{"ok", true},         {"records", records},  {"record", nullptr},
          {"error", 0},         {"message", nullptr},  {"position", nullptr},
          {"field", nullptr},   {"value", nullptr},    {"notes", notes}};
}

// records counts the records that were read, record is the one at fault. A record that fails a
// check is included in the count (2, 2), one that cannot be read is not (1, 2). position counts
// the values of a record from 1; value is text, and "" for a missing value differs from null,
// which means that no single value is to blame.
json failed(int records, int record, int error, const std::string& message, json position,
            json field, json value, json notes = json::array()) {
  return {{"ok", false},        {"records", records},  {"record", record},
          {"error", error},     {"message", message},  {"position", position},
          {"field", field},     {"value", value},      {"notes", notes}};
}

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, AnswersWithOneJsonObject) {
  const CheckCase& c = GetParam();
  const EngineRun run = runEngineWith({"--check"}, c.text);
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  EXPECT_EQ(run.errors, "");
  // Must stop the test here: for an empty text both find and size() - 1 below give npos, and the
  // one-line check would pass.
  ASSERT_FALSE(run.console.empty());
  EXPECT_EQ(run.console.find('\n'), run.console.size() - 1) << "one line: " << run.console;
  // Compares the whole object, so a missing or additional key fails as well; the order of the keys
  // does not matter.
  EXPECT_EQ(json::parse(run.console), c.answer);
  EXPECT_TRUE(run.files.empty());  // no file is read or written
}

INSTANTIATE_TEST_SUITE_P(
    Table, Check,
    ::testing::Values(
        CheckCase{"default_record", "Chrysoberyl\n" + kDefault + "\n", 0, passed(1)},
        CheckCase{"two_records", "t\n" + kDefault + "\n" + kDefault + "\n\n", 0, passed(2)},
        // Values after the 19th are not read, but said; a slash ends them; one value typed twice
        // shifts the record (an OMEGA2 of 0 fails its check).
        CheckCase{"values_after_the_19th",
                  "t\n" + kDefault + " 0.5 20\n" + kDefault + " / a comment\n" + kDefault +
                      " 7 , x\n",
                  0,
                  passed(3, {"record 1: line 2 holds 2 values after the 19th; they are not read",
                             "record 3: line 4 holds 2 values after the 19th; they are not read"})},
        CheckCase{"one_value_typed_twice",
                  "t\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 20 0. 6 0.5\n", 2,
                  failed(1, 1, 7, "record 1: OMEGA1 20 is above OMEGA2 0.", 17, "OMEGA1", "20",
                         {"record 1: line 2 holds 1 value after the 19th; it is not read"})},
        CheckCase{"table_listing_ends_the_check", "t\n1 1 -1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nx\n",
                  0, passed(1)},
        CheckCase{"lattice_of_record_2",
                  "t\n" + kDefault + "\n31 3 0 5 5 7 90 90 120 0 0 3 3 1 1 20 0. 6 0.5\n", 2,
                  failed(2, 2, 4, "record 2: point group 31 (321) needs lattice P, got R (obverse)",
                         2, "LATT", "3")},
        CheckCase{"omega1_above_omega2", "t\n1 1 0 5 6 7 90 90 90 0 0 3 3 1 1 20 6 0 0.5\n", 2,
                  failed(1, 1, 7, "record 1: OMEGA1 6 is above OMEGA2 0", 17, "OMEGA1", "6")},
        CheckCase{"cell_without_volume", "t\n1 1 0 5 5 5 120 120 120 0 0 3 3 1 1 20 0 6 0.5\n", 2,
                  failed(1, 1, 7,
                         "record 1: the cell A, B, C, ALPHA, BETA, GAMMA spans no volume that "
                         "single precision can hold (its metric determinant is not a positive "
                         "number)",
                         nullptr, nullptr, nullptr)},
        CheckCase{"nmax_too_large", "t\n1 1 0 5 6 7 90 90 90 0 0 3 3 1 1 10000 0 6 0.5\n", 2,
                  failed(1, 1, 8, "record 1: NMAX 10000 is above 9999", 16, "NMAX", "10000")},
        CheckCase{"point_group_0", "t\n0 1 0 5 6 7 90 90 90 0 0 3 3 1 1 20 0 6 0.5\n", 2,
                  failed(1, 1, 6, "record 1: point group 0 is not a code 1 to 53", 1, "IGROUP",
                         "0")},
        CheckCase{"integer_with_a_point",
                  "t\n" + kDefault + "\n16 1 0 5 5 4 90 90 90 0 0 3 16. 1 1 20 0 6 0.5\n", 2,
                  failed(1, 2, 9,
                         "record 2 (INPUT.IN line 3): value 13 (IDXMAX(2)) is \"16.\", expected "
                         "an integer",
                         13, "IDXMAX(2)", "16.")},
        CheckCase{"record_ends_early", "t\n16 1 0\n5.476\n", 2,
                  failed(0, 1, 9,
                         "record 1 (INPUT.IN line 3): value 5 (B) is missing: the file ends "
                         "after 4 values, expected a real",
                         5, "B", "")},
        CheckCase{"title_only", "t\n", 2,
                  failed(0, 1, 9, "INPUT.IN holds a title but no record", nullptr, nullptr,
                         nullptr)},
        CheckCase{"empty_text", "", 2,
                  failed(0, 1, 9, "the text is empty: it holds no title line", nullptr, nullptr,
                         nullptr)},
        CheckCase{"bytes_that_are_no_utf8", "t\n16 1 0 5.476 \xff\xfe 4.427\n", 2,
                  failed(0, 1, 9,
                         "record 1 (INPUT.IN line 2): value 5 (B) is \"\\xff\\xfe\", expected a "
                         "real",
                         5, "B", "\\xff\\xfe")}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dravo::test
