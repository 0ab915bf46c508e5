// The command dravolimetry --cif: its options and exit statuses, its standard error (notes and
// exactly one "space group: " line), --help, and the real engine run on the text it writes for
// every test file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cif/cif_command.h"
#include "engine_runner.h"

namespace dravo::cif {
namespace {

namespace fs = std::filesystem;

std::string dataPath(const std::string& file) { return std::string(DRAVO_TEST_DATA) + "/" + file; }

// The members are filled by position in the braces of run and runProgram, so their order matters.
struct Outcome {
  int status;
  std::string out, err;
};

// Calls the command inside the test process with string streams in place of the standard ones. The
// arguments begin at --cif, without a program name.
Outcome run(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = runCifCommand(args, out, err);
  return {status, out.str(), err.str()};
}

// Counts only lines that begin with the prefix, so leading spaces matter: the help checks below
// pass "  --" to match the indented option lines and not a mention inside a sentence.
int countLinesStartingWith(const std::string& text, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : test::splitLines(text))
    if (line.rfind(prefix, 0) == 0) ++n;
  return n;
}

TEST(CifCommand, WritesTheTextOnStandardOutputAndWhatWasReadOnStandardError) {
  const Outcome o = run({"--cif", dataPath("rutile_near_constrained.cif")});
  EXPECT_EQ(o.status, 0);
  // After the title come point group 24, lattice 1 and 0 for planes, then the cell, three index
  // ranges of 0 to 1, NMAX 20, omega 0 to 6 and tolerance 0.5. Every value after the cell is a
  // default, as no option was given.
  EXPECT_EQ(o.out, "Rutile\n24 1 0 4.5937 4.5937 2.9587 90. 90. 90. 0 1 0 1 0 1 20 0. 6. 0.5\n");
  EXPECT_EQ(countLinesStartingWith(o.err, "space group: "), 1);
  EXPECT_EQ(countLinesStartingWith(o.err, "note: "), 2);
  EXPECT_TRUE(test::contains(
      o.err, "space group: P 42/m n m (No. 136) -> point group 24 (4/mmm), lattice 1 (P)\n"));
}

TEST(CifCommand, OptionsFillTheRestOfTheRecord) {
  // The file holds two structures, so --block is needed to get a record at all. The expected text
  // shows what each option changes: --axes turns the third number into 1, the range 3:3 is
  // accepted with equal bounds, omega may start below zero, and the tab in the title becomes a
  // space.
  const Outcome o = run({"--cif", dataPath("two_structures.cif"), "--block", "sylvite", "--axes",
                         "--range", "-1:1,0:2,3:3", "--nmax=8", "--omega", "-1:3.5", "--tolerance",
                         "0.25", "--title", "KCl,\tsylvite"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "KCl, sylvite\n53 4 1 6.2931 6.2931 6.2931 90. 90. 90. -1 1 0 2 3 3 8 -1. 3.5 0.25\n");
  // The example of the shared contract.
  const Outcome c = run({"--cif", dataPath("gypsum_c2c_old_operations.cif"), "--planes"});
  EXPECT_TRUE(test::contains(c.err,
                             "space group: C 1 2/c 1 (No. 15), unique axis b -> point "
                             "group 9 (12/m1), lattice 7 (C)\n"));
}

// INPUT.IN has no place for the search capacity: the record is the same, and a note says to
// run it with the capacity given.
TEST(CifCommand, ACapacityIsNotedNotWritten) {
  // Three runs on one file, without a capacity, with 1 and with 4. Capacity 1 must leave standard
  // error just as it is without the option, so only a larger value brings the note.
  const Outcome plain = run({"--cif", dataPath("rutile_near_constrained.cif")});
  const Outcome one = run({"--cif", dataPath("rutile_near_constrained.cif"), "--capacity", "1"});
  const Outcome four = run({"--cif", dataPath("rutile_near_constrained.cif"), "--capacity=4"});
  EXPECT_EQ(four.status, 0) << four.err;
  EXPECT_EQ(four.out, plain.out);
  EXPECT_EQ(one.err, plain.err);
  // The fragment runs across the line break, which also fixes the order: the capacity note stands
  // directly before the space group line.
  EXPECT_TRUE(test::contains(four.err, "note: INPUT.IN holds no search capacity: run this record "
                                       "with dravolimetry --capacity 4\nspace group: "))
      << four.err;
}

TEST(CifCommand, ExitStatusOneForAFileThatGivesNoRecord) {
  // two_structures.cif is a valid file and fails here only because no --block says which structure
  // is meant.
  for (const char* file : {"broken/no_cell.cif", "broken/parse_error.cif", "broken/empty.cif",
                           "broken/cell_without_volume.cif",
                           "broken/missing_file.cif", "two_structures.cif"}) {
    const Outcome o = run({"--cif", dataPath(file)});
    EXPECT_EQ(o.status, 1) << file;
    EXPECT_TRUE(o.out.empty()) << file;
    EXPECT_EQ(countLinesStartingWith(o.err, "dravolimetry: "), 1) << o.err;
    EXPECT_EQ(countLinesStartingWith(o.err, "space group: "), 0) << o.err;
  }
}

TEST(CifCommand, ExitStatus64ForABadCommandLine) {
  const std::string file = dataPath("halite_number_only.cif");
  // Each list is wrong in one way: a missing or repeated option, a value given to a flag, options
  // that exclude each other, or a value that is malformed or out of bounds. The range 0:0,0:0,0:0
  // is well formed but leaves only the triple 0 0 0, which names no plane or axis. --help is
  // refused beside --cif, though alone it succeeds.
  const std::vector<std::vector<std::string>> kBad = {
      {"--cif"},
      {"--block", "x"},
      {"--cif", file, "--bogus"},
      {"--cif", file, "--planes", "--axes"},
      {"--cif", file, "--nmax", "0"},
      {"--cif", file, "--nmax", "twenty"},
      {"--cif", file, "--nmax", "99999"},
      {"--cif", file, "--range", "0:1,0:1"},
      {"--cif", file, "--range", "0:1,0:1,0:x"},
      {"--cif", file, "--range", "-2000:0,0:1,0:1"},
      {"--cif", file, "--omega", "6"},
      {"--cif", file, "--omega", "0:nan"},
      {"--cif", file, "--tolerance", "-1"},
      {"--cif", file, "--planes=1"},
      {"--cif", file, "--title", "a", "--title", "b"},
      {"--cif", file, "--range"},
      {"--cif", file, "--range", "0:0,0:0,0:0"},
      {"--cif", file, "--omega", "5:3"},
      {"--cif", file, "--omega", "0:95"},
      {"--cif", file, "--capacity", "0"},
      {"--cif", file, "--capacity", "101"},
      {"--check", "--cif", file},
      {"--cif", file, "--help"}};
  for (const auto& args : kBad) {
    const Outcome o = run(args);
    // The arguments joined into one line, so that a failure tells which list caused it.
    std::string line;
    for (const auto& a : args) line += a + ' ';
    EXPECT_EQ(o.status, 64) << line;
    EXPECT_TRUE(o.out.empty()) << line;
    EXPECT_EQ(countLinesStartingWith(o.err, "dravolimetry: "), 1) << line << o.err;
  }
}

// The real program, its standard streams apart.
Outcome runProgram(const std::string& arguments) {
  // The process id and the test name keep test processes running at the same time from sharing
  // files. Calls within one test reuse the names, which works because each call removes its files
  // before it returns.
  const std::string base = (fs::temp_directory_path() / "dravo-cif-").string() +
                           std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // The arguments go to the shell as they are, so callers put paths in single quotes themselves.
  // Standard input is /dev/null, so the program meets end of file at once instead of waiting for a
  // terminal.
  const std::string command = "'" DRAVO_ENGINE_PATH "' " + arguments + " >'" + base + ".out' 2>'" +
                              base + ".err' </dev/null";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit status, and has to be unpacked before it can
  // be compared with 64. An abnormal end becomes -1, which matches no status expected here. Both
  // files are read before they are removed below.
  Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::readFile(base + ".out"),
            test::readFile(base + ".err")};
  fs::remove(base + ".out");
  fs::remove(base + ".err");
  return o;
}

TEST(CifProgram, HelpDescribesEveryOption) {
  const Outcome o = runProgram("--help");
  EXPECT_EQ(o.status, 0);
  for (const char* option :
       {"--cif FILE", "--block NAME", "--planes", "--axes", "--range H1:H2,K1:K2,L1:L2", "--nmax N",
        "--omega W1:W2", "--tolerance T", "--title TEXT", "--help"})
    EXPECT_EQ(countLinesStartingWith(o.out, std::string("  ") + option), 1) << option;
  // The run's option and the one of --cif that notes it.
  EXPECT_EQ(countLinesStartingWith(o.out, "  --capacity N"), 2);
  // The whole help has two such lines and the --cif part has one, so the other must come from the
  // run's own options.
  EXPECT_EQ(countLinesStartingWith(cifOptionsHelp(), "  --capacity N"), 1);
}

TEST(CifProgram, ExitStatusesOfTheProgram) {
  EXPECT_EQ(runProgram("--cif '" + dataPath("pyrite_pa-3.cif") + "'").status, 0);
  EXPECT_EQ(runProgram("--cif '" + dataPath("broken/no_symmetry.cif") + "'").status, 1);
  EXPECT_EQ(runProgram("--cif '" + dataPath("pyrite_pa-3.cif") + "' --nmax -3").status, 64);
  // Here --capacity stands before --cif, and the note must still appear: the order of the two does
  // not matter.
  const Outcome capacity = runProgram("--capacity 3 --cif '" + dataPath("pyrite_pa-3.cif") + "'");
  EXPECT_EQ(capacity.status, 0) << capacity.err;
  EXPECT_TRUE(test::contains(capacity.err, "run this record with dravolimetry --capacity 3"));
  const Outcome both = runProgram("--check --cif '" + dataPath("pyrite_pa-3.cif") + "'");
  EXPECT_EQ(both.status, 64);
  EXPECT_TRUE(test::contains(both.err, "--check and --cif cannot be combined")) << both.err;
}

// Every valid test file, through the program's text, run by the real engine without an error.
TEST(CifProgram, TheEngineRunsTheTextOfEveryValidTestFile) {
  int files = 0;
  // The iterator does not enter subdirectories, so the files in broken/ are left out. A new .cif
  // file placed directly in the data directory is tested without being listed here.
  for (const auto& entry : fs::directory_iterator(DRAVO_TEST_DATA)) {
    if (entry.path().extension() != ".cif") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    // This file needs a block name, since the command refuses to choose between its two
    // structures.
    const std::string block = name == "two_structures.cif" ? " --block halite" : "";
    const Outcome text = runProgram("--cif '" + entry.path().string() + "'" + block);
    // Without a record there is no text to hand to the engine, so a failure here ends the test.
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(countLinesStartingWith(text.err, "space group: "), 1);
    const test::EngineRun engine = test::runEngine(text.out);
    EXPECT_EQ(engine.exitStatus, 0) << engine.errors;
    // The exit status alone is not relied on: the console must reach its closing line, and the
    // report must show no error stop and must have got as far as the twin planes, the default kind
    // of search.
    EXPECT_TRUE(test::contains(engine.console, "CALCULATION TERMINATED")) << engine.console;
    EXPECT_FALSE(test::contains(engine.report, "COMPUTATION STOPPED DUE TO ERROR"))
        << engine.report;
    EXPECT_TRUE(test::contains(engine.report, "possible TWIN PLANES explored"));
    ++files;
  }
  // A wrong or emptied directory would let the loop pass without testing anything; the lower bound
  // prevents that and still allows files to be added.
  EXPECT_GE(files, 45);
}

}  // namespace
}  // namespace dravo::cif
