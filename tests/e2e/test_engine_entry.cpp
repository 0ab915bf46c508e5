// End to end: start-up, record checks, error reports, run headers and the ending of the engine.
// Expected lines are written out by hand from the message layouts (72 characters each).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_runner.h"

namespace dravo::test {
namespace {

using Lines = std::vector<std::string>;

// Feeds small INPUT.IN texts to the engine and compares the console, the report, standard error
// and the exit status with expected lines. For failures, messageOf supplies the text, errorBlock
// frames it between two of the star lines below, and the tests add the empty lines and banner
// around it. For headers, headerOf cuts the framed block out of the console, and the tests compare
// it whole or by position from its two ends. The last tests put several records or blank lines
// into one file to see where the record loop stops.
const std::string kStars = "  " + std::string(70, '*');
// Nineteen values: point group, lattice code, the plane or axis code, A B C, the three angles, a
// lower and upper bound for each of three indices, NMAX, OMEGA1, OMEGA2 and TOLLIN. The bounds 0 0
// 3 3 1 1 leave the single element (0 3 1).
const std::string kDefaultRecord = "16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5";

// The message lines of one error number, with their padding, since the tests compare whole lines.
// A new number needs a case here before a table row can use it.
Lines messageOf(int n) {
  switch (n) {
    case 1: return {"  **** THE FILE NAME SPECIFIED IN INPUT DOES NOT EXIST OR CANNOT BE ****",
                    "  **** OPENED. PLEASE TYPE AGAIN THE FILE NAME                      ****"};
    case 3: return {"  ****      THE LATTICE CODE IN INPUT IS INCORRECT                  ****"};
    case 4: return {"  ****      THE POINT GROUP AND THE LATTICE TYPE YOU HAVE           ****",
                    "  ****      SPECIFIED IN INPUT ARE INCOMPATIBLE                     ****"};
    case 5: return {"  ****      THE POINT GROUP AND THE LATTICE PARAMETERS              ****",
                    "  ****      YOU HAVE SPECIFIED IN INPUT ARE INCOMPATIBLE            ****"};
    case 6: return {"  ****      THE POINT GROUP CODE IN INPUT IS INCORRECT              ****"};
    case 7: return {"  ****      THE CELL OR THE LIMITS IN INPUT ARE NOT VALID           ****"};
    case 8: return {"  ****      THE INDEX RANGES OR NMAX IN INPUT ARE TOO LARGE         ****"};
    case 9: return {"  ****      A RECORD OF THE INPUT FILE CANNOT BE READ               ****"};
  }
  // A number without a case, such as 2, gives no lines, and errorBlock then holds the two star
  // lines and the number line alone.
  return {};
}

// The framed error report as the report file gets it.
Lines errorBlock(int n) {
  // The order is stars, number line, message, stars. Error 3 has one message line and makes a
  // block of 4 lines; error 4 has two and makes 5.
  Lines block{kStars, errorNumberLine(n)};
  for (const auto& line : messageOf(n)) block.push_back(line);
  block.push_back(kStars);
  return block;
}

// The lines from index `from` on. A start beyond the end gives an empty list, because begin() +
// from would then be undefined behaviour; a start equal to the size is allowed and gives an empty
// list as well.
Lines tail(const Lines& lines, size_t from) {
  return from <= lines.size() ? Lines(lines.begin() + from, lines.end()) : Lines{};
}

TEST(EngineEntry, MissingInputFileGivesErrorOneOnTheConsoleAndCreatesNoFile) {
  const EngineRun run = runEngine("", /*withInput=*/false);
  EXPECT_EQ(run.exitStatus, 1);  // a file failure
  EXPECT_EQ(run.errors,
            "dravolimetry: cannot open INPUT.IN in the working directory: No such file or "
            "directory\n");
  // A report file must not appear when the input cannot be opened.
  EXPECT_TRUE(run.files.empty());
  // On the console three empty lines stand before the block and three after it, and nothing else
  // is printed.
  Lines expected{"", "", ""};
  for (const auto& line : errorBlock(1)) expected.push_back(line);
  expected.insert(expected.end(), {"", "", ""});
  EXPECT_EQ(splitLines(run.console), expected);
}

TEST(EngineEntry, EmptyInputFileIsAFailureOnStandardError) {
  const EngineRun run = runEngine("");
  // A file of zero bytes has no title line and counts as a file failure, status 1. A file with a
  // title but no record is error 9 with status 2, as the last rows of the table below show.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(contains(run.errors, "INPUT.IN")) << run.errors;
}

// Each failing record: the report holds the start banner (8 lines), the error report and the
// end banner, and neither header nor cell report; the console shows the framed report, standard
// error the one line that says which value broke which rule, and the exit status is 2.
struct ErrorCase {
  const char* record;  // the whole file after the title line
  // Selects the expected block through messageOf and the number line looked for on the console.
  int error;
  const char* detail;  // standard error without the program name
};

// Many rows break more than one rule on purpose, and their detail names the rule that is checked
// first. "0 9" breaks group and lattice code and must give error 6, not 3. "0 7 95 -1" has a bad
// NMAX, OMEGA2 and TOLLIN and must name OMEGA2; with OMEGA2 at 6 the next one named is NMAX.
// Reordering the checks in the engine changes these results.
class RecordError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RecordError, StopsWithItsMessageAndTheEndBanner) {
  const ErrorCase& c = GetParam();
  const EngineRun run = runEngine(std::string("title\n") + c.record + "\n");
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.errors, std::string("dravolimetry: ") + c.detail + "\n");
  const Lines report = splitLines(run.report);
  // Stops here unless something follows the 8 banner lines; the comparisons below work on that
  // rest.
  ASSERT_GT(report.size(), 8u);
  Lines expected = errorBlock(c.error);
  // The report goes on with three empty lines and the first line of the end banner. The later
  // banner lines are counted but not compared, as one of them describes the build.
  expected.insert(expected.end(), {"", "", "", "  #####################"});
  Lines actual = tail(report, 8);
  // Keeps begin() + expected.size() inside the list in the next comparison. For error 3 the
  // expected part is 4 + 4 = 8 lines, so the rest must hold 12 and the whole report 20.
  ASSERT_GE(actual.size(), expected.size() + 4);
  EXPECT_EQ(Lines(actual.begin(), actual.begin() + expected.size()), expected) << c.record;
  EXPECT_EQ(actual.size(), expected.size() + 4);  // the build line and three empty lines
  // This text belongs to the run header, so its absence shows that the record was refused before
  // the header was written.
  EXPECT_FALSE(contains(run.report, "Point Group:"));
  // The console line of a normal end, which a failed record must not reach.
  EXPECT_FALSE(contains(run.console, "CALCULATION TERMINATED"));
  EXPECT_TRUE(contains(run.console, errorNumberLine(c.error)));
}

INSTANTIATE_TEST_SUITE_P(
    Checks, RecordError,
    ::testing::Values(
        // error 3: lattice code, whatever the group
        ErrorCase{"16 0 0 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5", 3,
                  "record 1: lattice code 0 is not a code 1 to 8"},
        ErrorCase{"1 9 0 5 6 7 80 85 95 0 0 3 3 1 1 20 0 6 0.5", 3,
                  "record 1: lattice code 9 is not a code 1 to 8"},
        // error 4: group against lattice
        ErrorCase{"16 3 0 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5", 4,
                  "record 1: point group 16 (mmm) needs a lattice other than R, got R (obverse)"},
        ErrorCase{"17 5 0 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5", 4,
                  "record 1: point group 17 (4) needs lattice P, I, F or C, got A"},
        ErrorCase{"41 2 0 5 5 4 90 90 120 0 0 3 3 1 1 20 0 6 0.5", 4,
                  "record 1: point group 41 (6) needs lattice P, got I"},
        ErrorCase{"49 7 0 5 5 5 90 90 90 0 0 3 3 1 1 20 0 6 0.5", 4,
                  "record 1: point group 49 (23) needs lattice P, I or F, got C"},
        ErrorCase{"31 3 0 5 5 4 90 90 120 0 0 3 3 1 1 20 0 6 0.5", 4,
                  "record 1: point group 31 (321) needs lattice P, got R (obverse)"},
        ErrorCase{"26 1 0 5 5 5 80 80 80 0 0 3 3 1 1 20 0 6 0.5", 4,
                  "record 1: point group 26 (3 (R)) needs lattice R, got P"},
        // no two-fold axis or mirror of a monoclinic group keeps the R centring
        ErrorCase{"3 3 0 5 6 7 90 100 90 0 0 3 3 1 1 20 0 6 0.5", 4,
                  "record 1: point group 3 (121) needs a lattice other than R, got R (obverse)"},
        ErrorCase{"10 8 0 5 6 7 90 90 100 0 0 3 3 1 1 20 0 6 0.5", 4,
                  "record 1: point group 10 (112/m) needs a lattice other than R, got R (reverse)"},
        // error 5: group against cell
        ErrorCase{"24 1 0 5 5.0001 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5", 5,
                  "record 1: point group 24 (4/mmm) needs ALPHA = BETA = GAMMA = 90 and A = B, "
                  "got B = 5.0001"},
        ErrorCase{"41 1 0 5 5 4 90 90 119.999 0 0 3 3 1 1 20 0 6 0.5", 5,
                  "record 1: point group 41 (6) needs ALPHA = BETA = 90, GAMMA = 120 and A = B, "
                  "got GAMMA = 119.999"},
        ErrorCase{"9 1 0 5 6 7 90 100 91 0 0 3 3 1 1 20 0 6 0.5", 5,
                  "record 1: point group 9 (12/m1) needs ALPHA = GAMMA = 90, got GAMMA = 91"},
        // error 6: point group outside 1..53, checked before the lattice code
        ErrorCase{"0 9 0 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5", 6,
                  "record 1: point group 0 is not a code 1 to 53"},
        ErrorCase{"54 1 0 5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5", 6,
                  "record 1: point group 54 is not a code 1 to 53"},
        // error 7: a cell that cannot exist or limits that are no numbers
        ErrorCase{"1 1 0 0 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5", 7,
                  "record 1: A = 0 must be a number above 0"},
        ErrorCase{"1 1 0 -5 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5", 7,
                  "record 1: A = -5 must be a number above 0"},
        ErrorCase{"1 1 0 5 5 4 0 90 90 0 0 3 3 1 1 20 0 6 0.5", 7,
                  "record 1: ALPHA = 0 must be above 0 and below 180 degrees"},
        ErrorCase{"1 1 0 5 5 4 90 180 90 0 0 3 3 1 1 20 0 6 0.5", 7,
                  "record 1: BETA = 180 must be above 0 and below 180 degrees"},
        ErrorCase{"1 1 0 5 5 5 60 60 150 0 0 3 3 1 1 20 0 6 0.5", 7,
                  "record 1: the cell A, B, C, ALPHA, BETA, GAMMA spans no volume that single "
                  "precision can hold (its metric determinant is not a positive number)"},
        ErrorCase{"1 1 0 nan 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5", 7,
                  "record 1: A = nan must be a number above 0"},
        ErrorCase{"1 1 0 5 5 4 90 90 90 0 0 3 3 1 1 20 0 inf 0.5", 7,
                  "record 1: OMEGA2 = inf must be a number"},
        ErrorCase{"1 1 0 1e40 5 4 90 90 90 0 0 3 3 1 1 20 0 6 0.5", 7,
                  "record 1: A = 1e40 must be a number above 0"},
        // error 7: limits that cannot mean anything, in their order, after the sign of OMEGA1
        ErrorCase{"1 1 0 5 6 7 90 90 90 0 0 3 3 1 1 20 6 0 0.5", 7,
                  "record 1: OMEGA1 6 is above OMEGA2 0"},
        ErrorCase{"1 1 0 5 6 7 90 90 90 0 0 3 3 1 1 20 -8. 6 0.5", 7,
                  "record 1: OMEGA1 8. is above OMEGA2 6"},
        ErrorCase{"1 1 0 5 6 7 90 90 90 0 0 3 3 1 1 20 0 90.01 0.5", 7,
                  "record 1: OMEGA2 90.01 is above 90 degrees (an obliquity never exceeds 90)"},
        ErrorCase{"1 1 0 5 6 7 90 90 90 0 0 3 3 1 1 0 7 95 -1", 7,
                  "record 1: OMEGA2 95 is above 90 degrees (an obliquity never exceeds 90)"},
        ErrorCase{"1 1 0 5 6 7 90 90 90 0 0 3 3 1 1 0 0 6 -1", 7,
                  "record 1: NMAX 0 is below 1"},
        ErrorCase{"1 1 0 5 6 7 90 90 90 0 0 3 3 1 1 -20000 0 6 0.5", 7,
                  "record 1: NMAX -20000 is below 1"},
        ErrorCase{"1 1 0 5 6 7 90 90 90 0 0 0 0 0 0 20 0 6 -0.5", 7,
                  "record 1: TOLLIN -0.5 is negative"},
        ErrorCase{"1 1 0 5 6 7 90 90 90 0 0 0 0 0 0 20 0 6 0.5", 7,
                  "record 1: the single element (0 0 0) is no lattice element: give an element "
                  "or a range"},
        // error 8: sizes
        ErrorCase{"1 1 0 5 6 7 90 90 90 0 0 3 3 1 1 10000 0 6 0.5", 8,
                  "record 1: NMAX 10000 is above 9999"},
        ErrorCase{"1 1 0 5 6 7 90 90 90 0 0 3 3 1 1000 20 0 6 0.5", 8,
                  "record 1: IDXMAX(3) 1000 is beyond -999..999"},
        ErrorCase{"1 1 0 5 6 7 90 90 90 -50 50 -50 50 -50 50 20 0 6 0.5", 8,
                  "record 1: the index ranges hold 1030301 index triples, more than 1000000"},
        // error 9: a record that cannot be read, named by its line and value
        ErrorCase{"16. 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 4 0 6 0.5", 9,
                  "record 1 (INPUT.IN line 2): value 1 (IGROUP) is \"16.\", expected an integer"},
        ErrorCase{"16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 1e+06 0 6 0.5", 9,
                  "record 1 (INPUT.IN line 2): value 16 (NMAX) is \"1e+06\", expected an integer"},
        ErrorCase{"16 1 0 5.476 five 4.427 90 90 90 0 0 3 3 1 1 4 0 6 0.5", 9,
                  "record 1 (INPUT.IN line 2): value 5 (B) is \"five\", expected a real"},
        ErrorCase{"16 1 0 5.476 5.476 4.427\n90 90 90 0 0 3 3 1 1 4 0 6", 9,
                  "record 1 (INPUT.IN line 3): value 19 (TOLLIN) is missing: the file ends after "
                  "18 values, expected a real"},
        ErrorCase{"16 1 0 5.476 5.476,,4.427 90 90 90 0 0 3 3 1 1 4 0 6 0.5", 9,
                  "record 1 (INPUT.IN line 2): value 6 (C) is a null value (two commas or a "
                  "leading comma), expected a real"},
        ErrorCase{"16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 4 0 6 /", 9,
                  "record 1 (INPUT.IN line 2): value 19 (TOLLIN) is missing: a slash ends the "
                  "record early, expected a real"},
        ErrorCase{"16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 4 0 2*6 0.5", 9,
                  "record 1 (INPUT.IN line 2): value 18 (OMEGA2) is \"2*6\", expected a real"},
        ErrorCase{"", 9, "INPUT.IN holds a title but no record"},
        ErrorCase{"\n  \n\n", 9, "INPUT.IN holds a title but no record"}));

// The header block of the console for one record, from its first line to its closing line.
Lines headerOf(const std::string& console) {
  // Works on the console split into lines. Without a frame line the result is empty; without a
  // closing one it runs on to the end of the console, and the comparisons in the tests then fail.
  const Lines lines = splitLines(console);
  Lines header;
  // 0 before the header, 1 inside it, 2 at its closing line.
  int frames = 0;
  for (const auto& line : lines) {
    // Compares the start of the line alone, which the opening and the closing line share.
    if (line.rfind("  /_/_/", 0) == 0) ++frames;
    // Counting comes before this step and the break after it, so both frame lines are part of the
    // result. The break also keeps out the header of a second record.
    if (frames > 0) header.push_back(line);
    if (frames == 2) break;
  }
  return header;
}

// Each doubled backslash is one character of the line, so the printed frame is shorter than this
// literal.
const std::string kFrame = "  /_/_/_/_/_/_/_/_/_/_/_/_/_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_\\";

TEST(RunHeader, DefaultRecordShowsTheSinglePlane) {
  const EngineRun run = runEngine("Chrysoberyl\n" + kDefaultRecord + "\n");
  // The title is padded with blanks to 80 characters, 11 of them the name here. Trailing blanks
  // count in the comparison, so they are built in explicitly. The indices are printed in fields of
  // four characters and the angle limits with one decimal, whatever form the input has.
  const Lines expected{kFrame,
                       "  Chrysoberyl" + std::string(80 - 11, ' '),
                       "  Point Group: mmm   Bravais lattice type: P" + std::string(27, ' '),
                       "  a =     5.4760 b =     5.4760 c =     4.4270",
                       "  alpha =  90.000 beta =  90.000 gamma =  90.000",
                       "",
                       "  TWIN PLANE analyzed: (   0   3   1)",
                       "",
                       "  in the region LAMBDA ( 20, 0.0 - 6.0)",
                       kFrame};
  EXPECT_EQ(headerOf(run.console), expected);
}

// One record and the part of its header that depends on the elements and the limits; the title and
// cell lines are left to the test above.
struct HeaderCase {
  const char* record;
  Lines elementLines;  // the lines between the cell angles' empty line and the region line
  // Compared at the second line from the end, because the number of element lines before it
  // varies.
  const char* regionLine;
};

class HeaderVariant : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderVariant, NamesTheElementsAndTheRegion) {
  const HeaderCase& c = GetParam();
  const Lines header = headerOf(runEngine(std::string("t\n") + c.record + "\n").console);
  // The slice below drops 6 lines at the front and 2 at the back; with fewer than 8 its start
  // would lie behind its end.
  ASSERT_GE(header.size(), 8u);
  // The first 6 lines are the frame, title, group, lengths, angles and an empty line; the last 2
  // are the region line and the frame. A single element gives a header of 10 lines and a middle of
  // 2, a range gives 12 and 4.
  const Lines middle(header.begin() + 6, header.end() - 2);
  EXPECT_EQ(middle, c.elementLines);
  EXPECT_EQ(header[header.size() - 2], c.regionLine);
}

// The third value of the record chooses planes in round brackets (0) or axes in square brackets (1
// and 2 here). In row 2 the element 0 -6 2 is divided by 2 and turned round to 0 3 -1, and the
// limit -1.5 appears as 1.5. In row 3 the bounds 1 0, 0 1, 0 0 are pairs per index, so "from"
// collects the first of each pair, (1 0 0), and "to" the second, (0 1 0).
INSTANTIATE_TEST_SUITE_P(
    Variants, HeaderVariant,
    ::testing::Values(
        // a single element is reduced before the header: (0 6 2) is the plane (0 3 1)
        HeaderCase{"16 1 0 5.476 5.476 4.427 90 90 90 0 0 6 6 2 2 4 0 6 0.5",
                   {"  TWIN PLANE analyzed: (   0   3   1)", ""},
                   "  in the region LAMBDA (  4, 0.0 - 6.0)"},
        HeaderCase{"16 1 1 5.476 5.476 4.427 90 90 90 0 0 -6 -6 2 2 4 -1.5 6 0.5",
                   {"  TWIN AXIS analyzed: [   0   3  -1]", ""},
                   "  in the region LAMBDA (  4, 1.5 - 6.0)"},
        // ranges are shown as given, before they are put in order
        HeaderCase{"16 1 0 5.476 5.476 4.427 90 90 90 1 0 0 1 0 0 3 0 6 0.5",
                   {"  possible TWIN PLANES explored", "  from (   1   0   0) to (   0   1   0) ",
                    "  (most POSITIVE indices chosen)", ""},
                   "  in the region LAMBDA (  3, 0.0 - 6.0)"},
        HeaderCase{"16 1 2 5.476 5.476 4.427 90 90 90 0 1 0 0 0 0 3 0 6 0.5",
                   {"  possible TWIN AXES explored", "  from [   0   0   0] to [   1   0   0] ",
                    "  (most POSITIVE indices chosen)", ""},
                   "  in the region LAMBDA (  3, 0.0 - 6.0)"}));

// A record that cannot be read after a good one: the first record's results stay in the report,
// then error 9 and the end banner; the failure is no normal end.
TEST(RecordLoop, AnUnreadableSecondRecordKeepsTheFirstRecordsResults) {
  const std::string record = "16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 4 0 6 0.5\n";
  const EngineRun run = runEngine("t\n" + record + "16 1 0 5.476 5.476\n");
  // The status is that of the failed record, although the first one ran to its results.
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.errors,
            "dravolimetry: record 2 (INPUT.IN line 3): value 6 (C) is missing: the file ends "
            "after 5 values, expected a real\n");
  EXPECT_TRUE(contains(run.report, "  TWIN PLANE analyzed: (   0   3   1)"));
  Lines block = errorBlock(9);
  // Joined into one string so that the search below demands consecutive lines: the block, three
  // empty lines, then the end banner.
  std::string expected;
  for (const auto& line : block) expected += line + "\n";
  EXPECT_TRUE(contains(run.report, expected + "\n\n\n  #####################\n"));
  EXPECT_FALSE(contains(run.console, "CALCULATION TERMINATED"));
}

// The end of the file right after a complete record, blank and empty lines included, is the
// normal end.
TEST(RecordLoop, BlankLinesAfterTheLastRecordAreTheNormalEnd) {
  // The lines after the record hold blanks, a tab or nothing. None of them may count as the start
  // of a second record, which would end in error 9.
  const EngineRun run =
      runEngine("t\n16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 4 0 6 0.5\n  \n\n \t\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(contains(run.console, "CALCULATION TERMINATED"));
}

TEST(RecordLoop, TwoRecordsWriteTwoHeadersIntoOneReport) {
  const std::string record = "16 1 0 5.476 5.476 4.427 90 90 90 0 0 3 3 1 1 4 0 6 0.5\n";
  // The title stands once at the top; the second record follows the first directly, without a
  // title of its own.
  const EngineRun run = runEngine("t\n" + record + record);
  EXPECT_EQ(run.exitStatus, 0);
  size_t headers = 0;
  // The comparison adds 1 for a line that matches in full and 0 otherwise. A total of 2 also shows
  // that the second record did not overwrite the results of the first.
  for (const auto& line : splitLines(run.report)) headers += line == "  TWIN PLANE analyzed: (   0   3   1)";
  EXPECT_EQ(headers, 2u);
}

// Planes (h 1 -40) of a cubic P crystal are their own normals (i-TLS), so each element's one
// region is fixed to its own twin index: (3 1 -40) has N = 9 + 1 + 1600 = 1610, twin index 805,
// and (2 1 -40) has N = 1605 (odd), twin index 1605. The pairs below were worked out by hand:
// [3 1 -40+k] has N = 1610 - 40k, twin index 805 - 20k, and its angle to [3 1 -40] is within
// the 1 degree of OMEGA2 up to k = 7. Both are valid records that must end normally: an ETI
// above 100 (1610 over 16 nodes = 100.625) once made the reload run off the end of LAMBDA.OUT
// (exit 1), and a region above 1000 once lost every candidate and reported a pair of twin index 0.
TEST(RecordLoop, RegionsOfSeveralHundredAndAboveAThousandEndNormally) {
  const struct {
    int h;
    const char* fixedLine;
    Lines pairLines;      // from the pairs heading on
    const char* lambda;   // a stretch of LAMBDA.OUT: the step's header or pair 1
  } cases[] = {
      {3, "  EXPLORATION REGION FIXED TO LAMBDA (805,  1.0)",
       {"  Pairs of twin elements located",
        "   No.   1 (hkl) =    3   1 -40", "           [uvw] =    3   1 -40",
        "           Twin index: 805 Obliquity:  0.00",
        "   No.   2 (hkl) =    3   1 -40", "           [uvw] =    3   1 -39",
        "           Twin index: 785 Obliquity:  0.12",
        "   No.   3 (hkl) =    3   1 -40", "           [uvw] =    3   1 -38",
        "           Twin index: 765 Obliquity:  0.24",
        "   No.   4 (hkl) =    3   1 -40", "           [uvw] =    3   1 -37",
        "           Twin index: 745 Obliquity:  0.36",
        "   No.   5 (hkl) =    3   1 -40", "           [uvw] =    3   1 -36",
        "           Twin index: 725 Obliquity:  0.50",
        "   No.   6 (hkl) =    3   1 -40", "           [uvw] =    3   1 -35",
        "           Twin index: 705 Obliquity:  0.64",
        "   No.   7 (hkl) =    3   1 -40", "           [uvw] =    3   1 -34",
        "           Twin index: 685 Obliquity:  0.79",
        "   No.   8 (hkl) =    3   1 -40", "           [uvw] =    3   1 -33",
        "           Twin index: 665 Obliquity:  0.95", "",
        "  Effective Twin Index: 100.6"},
       " 805   8   100.62\n   3   1 -40      3   1 -40   1610    805\n"},
      {2, "  EXPLORATION REGION FIXED TO LAMBDA (***,  1.0)",  // I3 holds no 1605
       {"  Pairs of twin elements located",
        "   No.   1 (hkl) =    2   1 -40", "           [uvw] =    2   1 -40",
        "           Twin index: *** Obliquity:  0.00"},
       "\n   2   1 -40      2   1 -40   1605   1605\n"},
  };
  for (const auto& c : cases) {
    const std::string h = std::to_string(c.h);
    const EngineRun run = runEngine("cubic P\n53 1 0 4.05 4.05 4.05 90 90 90 " + h + " " + h +
                                    " 1 1 -40 -40 4 0. 1. 0.1\n");
    EXPECT_EQ(run.exitStatus, 0) << c.h << ": " << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(contains(run.console, "CALCULATION TERMINATED"));
    EXPECT_FALSE(contains(run.console, "ONLY THIS PAIR IS RETAINED"));
    const Lines report = splitLines(run.report);
    const auto fixed = std::find(report.begin(), report.end(), c.fixedLine);
    ASSERT_NE(fixed, report.end()) << c.h;
    const auto heading = std::find(fixed, report.end(), c.pairLines.front());
    ASSERT_NE(heading, report.end()) << c.h;
    const Lines pairs(heading, heading + std::min<std::ptrdiff_t>(report.end() - heading,
                                                                   c.pairLines.size()));
    EXPECT_EQ(pairs, c.pairLines) << c.h;
    EXPECT_FALSE(contains(run.report, "Twin index:   0")) << c.h;
    EXPECT_TRUE(contains(run.lambda, c.lambda)) << c.h << ":\n" << run.lambda;
  }
}

TEST(RecordLoop, CarriageReturnLineEndsAreAccepted) {
  const EngineRun run = runEngine("Chrysoberyl\r\n" + kDefaultRecord + "\r\n");
  EXPECT_EQ(headerOf(run.console).at(1), "  Chrysoberyl" + std::string(69, ' '));
}

}  // namespace
}  // namespace dravo::test
