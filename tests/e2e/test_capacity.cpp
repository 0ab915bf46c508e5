// The search capacity, --capacity N: records that the limits of 1 stop (error 2, exit 3, a line
// on standard error that names the least capacity that passes) run to their end with it; the
// elements explored before the stop are reported as before; a run that never meets the limits
// writes the same files for every capacity; refused values end with status 64.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_runner.h"

namespace dravo::test {
namespace {

EngineRun runWithCapacity(const std::string& record, const std::string& capacity) {
  std::vector<std::string> args;
  if (!capacity.empty()) args = {"--capacity", capacity};
  return runEngineWith(args, "", "capacity\n" + record + "\n", true);
}

// The report up to the framed message of error 2.
std::string beforeTheStop(const std::string& report) {
  const std::size_t number = report.find(errorNumberLine(2));
  if (number == std::string::npos) return "";
  const std::size_t frame = report.rfind('\n', report.rfind('\n', number) - 1);
  return report.substr(0, frame + 1);
}

struct Stopped {
  const char* name;
  const char* record;
  int region;  // where the limits of 1 stop the search
};

// Illite with the survey's ranges and a B-centred monoclinic cell with those of --cif.
const Stopped kStopped[] = {
    {"illite", "9 7 0 5.2226 9.0183 20.143 90. 95.665 90. -2 2 -2 2 -2 2 12 0. 6. 0.5", 11},
    {"B_monoclinic", "10 6 0 5.2 9. 7.1 90. 90. 104.5 0 1 0 1 0 1 20 0. 6. 0.5", 17},
};

TEST(Capacity, RecordsThatOneStopsRunToTheirEndWithTwo) {
  for (const Stopped& s : kStopped) {
    SCOPED_TRACE(s.name);
    const EngineRun one = runWithCapacity(s.record, "");
    EXPECT_EQ(one.exitStatus, 3);
    EXPECT_EQ(one.errors, "dravolimetry: record 1: the search of region " +
                              std::to_string(s.region) +
                              " found more than 500 candidates; rerun with --capacity 2 or more "
                              "(or lower NMAX or OMEGA2)\n");
    EXPECT_EQ(runWithCapacity(s.record, "1").report, one.report);
    const EngineRun two = runWithCapacity(s.record, "2");
    EXPECT_EQ(two.exitStatus, 0) << two.errors;
    EXPECT_EQ(two.errors, "");
    // The elements before the stop, and the regions of the stopped one before its stop.
    const std::string before = beforeTheStop(one.report);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(two.report.substr(0, before.size()), before);
    EXPECT_TRUE(contains(two.report, "Pair of twin elements located"));
  }
}

TEST(Capacity, ARunWithinTheLimitsIsTheSameForEveryCapacity) {
  // Chrysoberyl, and the zeolite RSN, whose long axis b makes regions of many candidates.
  for (const char* record :
       {"16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5",
        "9 7 1 7.155 41.826 7.158 90. 90.003 90. 1 1 -1 -1 2 2 30 0. 6. 0.5"}) {
    SCOPED_TRACE(record);
    const EngineRun one = runWithCapacity(record, "");
    EXPECT_EQ(one.exitStatus, 0) << one.errors;
    for (const char* capacity : {"2", "100"}) {
      const EngineRun other = runWithCapacity(record, capacity);
      EXPECT_EQ(other.exitStatus, 0);
      EXPECT_TRUE(other.console == one.console) << capacity;
      EXPECT_TRUE(other.report == one.report) << capacity;
      EXPECT_TRUE(other.results == one.results) << capacity;
      EXPECT_TRUE(other.lambda == one.lambda) << capacity;
      EXPECT_EQ(other.errors, "");
    }
  }
}

// Every example and reference input: the same files with the largest capacity.
TEST(Capacity, TheExamplesAndReferenceInputsAreTheSameForEveryCapacity) {
  int inputs = 0;
  for (const std::string& dir : {std::string(DRAVO_SOURCE_DIR) + "/examples/",
                                 std::string(DRAVO_GOLDEN_DATA) + "/reference/"})
    for (const std::string& name : exampleDirectories(dir)) {
      SCOPED_TRACE(name);
      const std::string input = readFile(dir + name + "/INPUT.IN");
      const EngineRun one = runEngineWith({"-j", "2"}, "", input, true);
      const EngineRun most = runEngineWith({"-j", "2", "--capacity", "100"}, "", input, true);
      EXPECT_EQ(most.exitStatus, one.exitStatus);
      EXPECT_TRUE(most.console == one.console);
      EXPECT_TRUE(most.report == one.report);
      EXPECT_TRUE(most.results == one.results);
      EXPECT_TRUE(most.lambda == one.lambda);
      EXPECT_EQ(most.errors, one.errors);
      ++inputs;
    }
  EXPECT_GT(inputs, 30);
}

TEST(Capacity, RefusedValuesEndWithStatus64AndNameTheValue) {
  for (const char* value : {"0", "101", "-2", "two", "1.5", ""}) {
    const EngineRun run = runWithCapacity(kStopped[0].record, value[0] ? value : " ");
    EXPECT_EQ(run.exitStatus, 64) << value;
    EXPECT_TRUE(contains(run.errors, "--capacity: '" + std::string(value[0] ? value : " ") + "'"))
        << run.errors;
    EXPECT_FALSE(run.reportExists) << value;
  }
  const EngineRun missing =
      runEngineWith({"--capacity"}, "", "t\n" + std::string(kStopped[0].record) + "\n", true);
  EXPECT_EQ(missing.exitStatus, 64);
  EXPECT_TRUE(contains(missing.errors, "--capacity needs a value N")) << missing.errors;
}

}  // namespace
}  // namespace dravo::test
