// The files of a run against a hostile but realistic user: the engine never replaces a file it
// did not make, never writes through a link or into a FIFO, shares no directory with another
// run, leaves no result of an earlier run beside a failed one, and every failure is an exit
// status. Each case prepares the run's own temporary directory, runs the built engine there and
// checks the exit status, the message and the files afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_runner.h"

namespace dravo::test {
namespace {

const std::string kInput =
    "chrysoberyl\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n";

struct FileCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string prepare;   // a shell command in the run's directory before the engine starts
  int exitStatus;
  const char* message;   // in standard error ("" for none)
  // Files that must hold these texts afterwards ("" : absent or not a regular file).
  std::vector<std::pair<std::string, std::string>> after;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class RunFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(RunFiles, EndAsTheCaseSays) {
  const FileCase& c = GetParam();
  const EngineRun run = runEngineWith(c.arguments, "", kInput, true,
                                      {{"earlier.cif", "earlier\n"}}, "", c.prepare);
  EXPECT_EQ(run.exitStatus, c.exitStatus) << run.errors;
  EXPECT_TRUE(contains(run.errors, c.message)) << run.errors;
  for (const auto& [file, text] : c.after) {
    const auto at = run.contents.find(file);
    if (text.empty())
      EXPECT_TRUE(at == run.contents.end()) << file << " is left";
    else if (at == run.contents.end())
      ADD_FAILURE() << file << " is missing";
    else
      EXPECT_EQ(at->second, text) << file;
  }
  // No staged file and no lock of its own outlive a run.
  const bool otherLock = contains(c.prepare, ".dravolimetry.lock");
  for (const std::string& f : run.files) {
    EXPECT_EQ(f.find(".tmp-"), std::string::npos) << f;
    if (!otherLock) {
      EXPECT_NE(f, ".dravolimetry.lock");
    }
  }
}

const char* const kOwnFile = "a file of the run itself";

INSTANTIATE_TEST_SUITE_P(
    Table, RunFiles,
    ::testing::Values(
        // --twin-cif never names the run's own files, nor anything but a regular file.
        FileCase{"twin_cif_input", {"--twin-cif", "INPUT.IN"}, "", 64, kOwnFile,
                 {{"INPUT.IN", kInput}, {"OUTPUT.OUT", ""}}},
        FileCase{"twin_cif_input_spelled_otherwise", {"--twin-cif", "./x/../INPUT.IN"}, "mkdir x",
                 64, kOwnFile, {{"INPUT.IN", kInput}}},
        FileCase{"twin_cif_input_by_a_hard_link", {"--twin-cif", "twins.cif"},
                 "ln INPUT.IN twins.cif", 64, kOwnFile, {{"INPUT.IN", kInput}}},
        FileCase{"twin_cif_report", {"--twin-cif", "OUTPUT.OUT"}, "echo old > OUTPUT.OUT", 64,
                 kOwnFile, {{"OUTPUT.OUT", "old\n"}}},
        FileCase{"twin_cif_results", {"--twin-cif", "OUTPUT.json"}, "", 64, kOwnFile, {}},
        FileCase{"twin_cif_scratch", {"--twin-cif", "LAMBDA.OUT"}, "", 64, kOwnFile, {}},
        FileCase{"twin_cif_fifo", {"--twin-cif", "pipe.cif"}, "mkfifo pipe.cif", 64,
                 "is a FIFO", {{"OUTPUT.OUT", ""}}},
        FileCase{"twin_cif_symlink", {"--twin-cif", "link.cif"},
                 "echo keep > target && ln -s target link.cif", 64, "is a symbolic link",
                 {{"target", "keep\n"}}},
        FileCase{"twin_cif_directory", {"--twin-cif", "dir.cif"}, "mkdir dir.cif", 64,
                 "is a directory", {}},
        // Planted links are never written through.
        FileCase{"planted_staged_results", {}, "echo keep > victim && ln -s victim OUTPUT.json.tmp",
                 0, "", {{"victim", "keep\n"}}},
        FileCase{"planted_staged_cif", {"--twin-cif", "twins.cif"},
                 "echo keep > victim && ln -s victim twins.cif.tmp", 0, "",
                 {{"victim", "keep\n"}}},
        FileCase{"report_a_symlink", {}, "echo keep > victim && ln -s victim OUTPUT.OUT", 1,
                 "OUTPUT.OUT is a symbolic link", {{"victim", "keep\n"}, {"OUTPUT.json", ""}}},
        FileCase{"scratch_a_symlink", {}, "echo keep > victim && ln -s victim LAMBDA.OUT", 1,
                 "LAMBDA.OUT is a symbolic link", {{"victim", "keep\n"}, {"OUTPUT.OUT", ""}}},
        // One run at a time: the lock held by another run (the shell, here).
        FileCase{"another_run_holds_the_directory", {"--twin-cif", "earlier.cif"},
                 "exec 9>.dravolimetry.lock && flock -x 9", 1,
                 "another run of the engine is working in this directory",
                 {{"earlier.cif", "earlier\n"}, {"OUTPUT.OUT", ""}}},
        // No result of an earlier run stays beside a failed one; a failed run writes no CIF.
        FileCase{"no_input", {"--twin-cif", "earlier.cif"},
                 "echo stale > OUTPUT.json && rm INPUT.IN", 1, "cannot open INPUT.IN",
                 {{"OUTPUT.json", ""}, {"earlier.cif", ""}, {"OUTPUT.OUT", ""}}},
        FileCase{"report_cannot_be_made", {"--twin-cif", "earlier.cif"},
                 "echo stale > OUTPUT.json && mkdir OUTPUT.OUT", 1, "OUTPUT.OUT is a directory",
                 {{"OUTPUT.json", ""}, {"earlier.cif", ""}}},
        FileCase{"cif_cannot_be_written", {"--twin-cif", "no-such-directory/twins.cif"}, "", 1,
                 "no-such-directory/twins.cif", {}},
        // INPUT.IN is read only as a file, and only up to 64 MiB.
        FileCase{"input_a_directory", {}, "rm INPUT.IN && mkdir INPUT.IN", 1,
                 "INPUT.IN is a directory", {{"OUTPUT.OUT", ""}}},
        FileCase{"input_a_fifo", {}, "rm INPUT.IN && mkfifo INPUT.IN", 1,
                 "INPUT.IN is a FIFO", {{"OUTPUT.OUT", ""}}},
        FileCase{"input_a_device", {}, "rm INPUT.IN && ln -s /dev/zero INPUT.IN", 1,
                 "INPUT.IN is a device", {{"OUTPUT.OUT", ""}}},
        FileCase{"input_too_large", {}, "truncate -s 65M INPUT.IN", 1, "larger than 64 MiB",
                 {{"OUTPUT.OUT", ""}}}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// A failed run's OUTPUT.json says how it failed; a successful one is put in place with its CIF.
TEST(RunFiles, ResultsCarryTheTrueStatus) {
  const EngineRun ok = runEngineWith({"--twin-cif", "twins.cif"}, "", kInput, true);
  ASSERT_EQ(ok.exitStatus, 0) << ok.errors;
  EXPECT_TRUE(contains(ok.results, "\"exit_status\": 0"));
  EXPECT_EQ(ok.contents.count("twins.cif"), 1u);
  const EngineRun failed =
      runEngineWith({"--twin-cif", "no-such-directory/twins.cif"}, "", kInput, true);
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_TRUE(contains(failed.results, "\"exit_status\": 1")) << failed.results;
  // A record refused by a check: status 2 in the document, no twin-law CIF.
  const EngineRun refused = runEngineWith(
      {"--twin-cif", "twins.cif"}, "",
      "t\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 7 6 0.5\n", true);
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_TRUE(contains(refused.results, "\"exit_status\": 2"));
  EXPECT_EQ(refused.contents.count("twins.cif"), 0u);
}

// A run whose memory runs out (the address space capped under a million index triples) ends
// with a message, the framed notice in the report, OUTPUT.json saying status 1, and status 1:
// never an abort.
TEST(RunFiles, MemoryThatRunsOutIsAStatus) {
#ifdef DRAVO_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the cap";
#endif
  const EngineRun run = runEngineWith(
      {"-j", "1"}, "", "t\n1 1 0 5.1 6.2 7.3 80. 85. 95. -49 49 -49 49 -49 49 2 0. 6 0.5\n", true,
      {}, "", "ulimit -v 30000");
  EXPECT_EQ(run.exitStatus, 1) << run.errors;
  EXPECT_TRUE(contains(run.errors, "the memory ran out")) << run.errors;
  EXPECT_TRUE(contains(run.report,
                       "  ****      THE COMPUTATION STOPPED: THE MEMORY RAN OUT             ****\n"));
  EXPECT_TRUE(contains(run.results, "\"exit_status\": 1")) << run.results.substr(0, 200);
}

// Values after the 19th are not read: the run says so on standard error, once per record.
TEST(RunFiles, ValuesAfterTheNineteenthAreSaid) {
  const EngineRun run = runEngine(
      "t\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5 0.5 comment\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(contains(run.errors,
                       "record 1: line 2 holds 2 values after the 19th; they are not read"))
      << run.errors;
}

}  // namespace
}  // namespace dravo::test
