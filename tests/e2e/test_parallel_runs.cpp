// Runs with several threads against the run with one: every example, every reference input
// and a sweep of generated ranges (every crystal family, planes and axes, i-TLS and hybrid
// elements, error 2 inside a range, errors in later records) run with -j 1, -j 2, the
// environment variable and the default of all processors, and every output compared byte for
// byte (OUTPUT.json and the progress lines of --progress included). Then the thread options
// themselves: -j over the variable, the refused values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_runner.h"

namespace dravo::test {
namespace {

namespace fs = std::filesystem;

struct Input {
  std::string name;
  std::string text;
};

// Records of the sweep: small ranges, so that each runs in a fraction of a second.
const char* const kSweep[][3] = {
    {"triclinic-planes", "2 1 0 7.12 7.93 8.31 95.3 103.1 88.7 -2 2 -2 2 -2 2 10 0. 6. 0.5", ""},
    {"triclinic-axes", "2 1 1 5.1 6.2 7.3 80. 100. 95. -2 2 -2 2 0 2 10 0. 6. 0.5", ""},
    {"monoclinic-C-planes", "9 7 0 8.56 12.96 7.21 90. 116.0 90. -2 2 -2 2 -2 2 12 0. 6. 0.5", ""},
    {"monoclinic-b-axes", "9 1 1 9.75 8.92 5.25 90. 105.8 90. -2 2 -2 2 0 2 12 0. 5. 0.5", ""},
    {"monoclinic-c-planes", "10 1 0 5.2 6.3 7.4 90. 90. 110.0 -2 2 -2 2 0 2 10 0. 5. 0.5", ""},
    {"monoclinic-a-axes", "11 1 1 5.2 6.3 7.4 98.0 90. 90. -2 2 -2 2 0 2 10 0. 5. 0.5", ""},
    {"orthorhombic-P-planes", "16 1 0 5.476 6.1 4.427 90. 90. 90. -2 2 -2 2 -2 2 15 0. 5. 0.5", ""},
    {"orthorhombic-F-axes", "16 4 1 8.1 9.2 10.3 90. 90. 90. 0 2 0 2 0 2 12 0. 5. 0.5", ""},
    {"orthorhombic-I-planes", "16 2 0 4.1 5.2 6.3 90. 90. 90. 0 2 -2 2 0 2 12 0. 5. 0.5", ""},
    {"orthorhombic-C-axes", "16 7 1 4.1 5.2 6.3 90. 90. 90. 0 2 -2 2 0 2 12 0. 5. 0.5", ""},
    {"tetragonal-P-planes", "24 1 0 4.594 4.594 2.959 90. 90. 90. 0 2 -2 2 0 3 15 0. 5. 0.5", ""},
    {"tetragonal-I-axes", "24 2 1 3.785 3.785 9.514 90. 90. 90. -2 2 -2 2 0 2 15 0. 5. 0.5", ""},
    {"trigonal-R-obverse-planes",
     "37 3 0 5.038 5.038 13.772 90. 90. 120. -2 2 -2 2 -2 3 15 0. 5. 0.5", ""},
    {"trigonal-R-reverse-axes", "37 8 1 4.759 4.759 12.991 90. 90. 120. -1 2 -1 2 0 2 15 0. 5. 0.5",
     ""},
    {"rhombohedral-axes", "38 8 1 5.427 5.427 5.427 55.28 55.28 55.28 -2 2 -2 2 -2 2 10 0. 5. 1.",
     ""},
    {"hexagonal-axes", "48 1 1 3.25 3.25 5.21 90. 90. 120. -2 2 -2 2 0 3 15 0. 5. 0.5", ""},
    {"trigonal-P-planes-hybrid", "31 1 0 4.913 4.913 5.405 90. 90. 120. 0 2 -2 2 0 2 20 0. 5. 0.5",
     ""},
    {"cubic-P-planes-itls", "53 1 0 4.05 4.05 4.05 90. 90. 90. 0 3 0 3 0 3 20 0. 5. 0.1", ""},
    {"cubic-F-axes-itls", "53 4 1 5.463 5.463 5.463 90. 90. 90. 0 2 0 2 0 2 20 0. 5. 0.1", ""},
    {"cubic-I-planes-itls", "53 2 0 2.866 2.866 2.866 90. 90. 90. -2 2 -2 2 0 2 20 0. 5. 0.1", ""},
    // Error 2 at the 31st element of a range: the record after it is never read.
    {"error2-in-range", "2 1 0 7.12 7.93 8.31 95.3 103.1 88.7 -2 2 -2 2 -2 2 30 0. 15. 0.5",
     "16 1 0 5.476 6.1 4.427 90. 90. 90. 0 1 0 1 0 1 10 0. 5. 0.5"},
    {"error2-in-axis-range", "2 1 1 7.12 7.93 8.31 95.3 103.1 88.7 -2 2 -2 2 -2 2 30 0. 15. 0.5",
     ""},
    // i-TLS elements whose one region has a twin index far above NMAX (805 for the third).
    {"itls-far-regions", "53 1 0 4.05 4.05 4.05 90. 90. 90. 1 4 1 1 -40 -40 4 0. 1. 0.1", ""},
    // Many elements, each explored in a moment: the output of finished elements piles up.
    {"many-short-elements", "2 1 0 7.12 7.93 8.31 95.3 103.1 88.7 -3 3 -3 3 -3 3 4 0. 3. 0.5", ""},
    // A range, then a record that fails its checks (error 4).
    {"error-in-later-record", "16 1 0 5.476 6.1 4.427 90. 90. 90. 0 1 0 1 0 1 10 0. 5. 0.5",
     "16 3 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5"},
    // Two ranges in a row, the second one after an i-TLS element fixed NMAX in the first.
    {"two-records", "53 1 1 4.05 4.05 4.05 90. 90. 90. 0 2 0 2 0 1 20 0. 5. 0.1",
     "16 1 0 5.476 6.1 4.427 90. 90. 90. -1 1 -1 1 0 1 10 0. 5. 0.5"},
};

std::vector<Input> inputs() {
  std::vector<Input> v;
  for (const std::string& dir :
       {std::string(DRAVO_SOURCE_DIR) + "/examples/", std::string(DRAVO_GOLDEN_DATA) + "/reference/"})
    for (const std::string& name : exampleDirectories(dir))
      v.push_back({name, readFile(dir + name + "/INPUT.IN")});
  for (const auto& s : kSweep) {
    std::string text = std::string("sweep ") + s[0] + "\n" + s[1] + "\n";
    if (*s[2] != '\0') text += std::string(s[2]) + "\n";
    v.push_back({std::string("sweep-") + s[0], text});
  }
  std::sort(v.begin(), v.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
  return v;
}

void PrintTo(const Input& in, std::ostream* os) { *os << in.name; }

// A run with the arguments (shell words split at blanks), environment and preparation given.
EngineRun runWith(const std::string& input, const std::string& arguments,
                  const std::string& environment = "", const std::string& prepare = "") {
  std::vector<std::string> args;
  std::istringstream words(arguments);
  for (std::string w; words >> w;) args.push_back(w);
  return runEngineWith(args, "", input, true, {}, environment, prepare);
}

class ParallelRun : public ::testing::TestWithParam<Input> {};

void expectSameRun(const EngineRun& serial, const EngineRun& run, const std::string& how) {
  EXPECT_EQ(run.exitStatus, serial.exitStatus) << how;
  EXPECT_TRUE(run.console == serial.console) << how << ": console differs";
  EXPECT_TRUE(run.report == serial.report) << how << ": OUTPUT.OUT differs";
  EXPECT_TRUE(run.lambda == serial.lambda) << how << ": LAMBDA.OUT differs";
  EXPECT_TRUE(run.results == serial.results) << how << ": OUTPUT.json differs";
  EXPECT_EQ(run.errors, serial.errors) << how;
  EXPECT_EQ(run.files, serial.files) << how;
}

TEST_P(ParallelRun, SameOutputsWithEveryThreadCount) {
  const Input& in = GetParam();
  const EngineRun serial = runWith(in.text, "-j 1");
  ASSERT_FALSE(serial.report.empty());
  expectSameRun(serial, runWith(in.text, "-j 2"), "-j 2");
  expectSameRun(serial, runWith(in.text, "-j 3"), "-j 3");
  expectSameRun(serial, runWith(in.text, ""), "all processors");
  expectSameRun(serial, runWith(in.text, "", "DRAVOLIMETRY_THREADS=5"), "variable 5");
  // The progress lines on standard error too.
  expectSameRun(runWith(in.text, "-j 1 --progress"), runWith(in.text, "--progress"),
                "--progress, all processors");
}

INSTANTIATE_TEST_SUITE_P(Inputs, ParallelRun, ::testing::ValuesIn(inputs()),
                         [](const ::testing::TestParamInfo<Input>& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// A LAMBDA.OUT that cannot be created or written stops the run where the serial run stops, also
// when the first elements of the range write none (symmetry axes of mmm come first).
TEST(ParallelRun, AScratchFileThatFailsStopsTheRunAsTheSerialRun) {
  const std::string ranges[] = {
      "16 1 0 5.476 6.1 4.427 90. 90. 90. -2 2 -2 2 -2 2 15 0. 5. 0.5",
      "16 1 1 5.476 6.1 4.427 90. 90. 90. 0 1 0 1 0 1 10 0. 5 0.5",
  };
  const char* const prepares[] = {"mkdir LAMBDA.OUT", "ln -s /dev/full LAMBDA.OUT"};
  for (const std::string& range : ranges)
    for (const char* prepare : prepares) {
      const std::string input = "scratch file\n" + range + "\n";
      const EngineRun serial = runWith(input, "-j 1", "", prepare);
      EXPECT_EQ(serial.exitStatus, 1) << prepare;
      EXPECT_TRUE(contains(serial.errors, "LAMBDA.OUT")) << serial.errors;
      expectSameRun(serial, runWith(input, "-j 4", "", prepare), prepare);
      expectSameRun(serial, runWith(input, "", "", prepare), prepare);
    }
}

const char* const kOneElement =
    "chrysoberyl\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n";

TEST(ThreadOption, RefusedValuesEndWithStatus64AndNameTheValue) {
  struct Case {
    const char* arguments;
    const char* environment;
    const char* named;  // in the message
  };
  const Case cases[] = {
      {"-j 0", "", "'0'"},
      {"-j -3", "", "'-3'"},
      {"-j two", "", "'two'"},
      {"-j 2.5", "", "'2.5'"},
      {"-j", "", "-j"},
      {"", "DRAVOLIMETRY_THREADS=0", "DRAVOLIMETRY_THREADS: '0'"},
      {"", "DRAVOLIMETRY_THREADS=many", "'many'"},
      {"--threads 2", "", "'--threads'"},
      {"-j0", "", "'0'"},
      {"-jx", "", "'x'"},
  };
  for (const Case& c : cases) {
    const EngineRun run = runWith(kOneElement, c.arguments, c.environment);
    EXPECT_EQ(run.exitStatus, 64) << c.arguments << " " << c.environment;
    EXPECT_TRUE(contains(run.errors, c.named)) << run.errors;
    EXPECT_FALSE(run.reportExists) << c.arguments << " " << c.environment;
  }
}

// -j3 is -j 3, as make reads it.
TEST(ThreadOption, AnAttachedValueIsReadAsASeparateOne) {
  const EngineRun separate = runWith(kOneElement, "-j 3");
  const EngineRun attached = runWith(kOneElement, "-j3");
  EXPECT_EQ(attached.exitStatus, 0) << attached.errors;
  EXPECT_EQ(attached.report, separate.report);
  EXPECT_EQ(attached.errors, "");
}

TEST(ThreadOption, TheOptionWinsOverTheVariable) {
  const EngineRun plain = runWith(kOneElement, "");
  const EngineRun run = runWith(kOneElement, "-j 2", "DRAVOLIMETRY_THREADS=nonsense");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.report, plain.report);
  EXPECT_EQ(run.errors, "");
}

}  // namespace
}  // namespace dravo::test
