// End to end: the engine's report, console and LAMBDA.OUT agree line by line with the runs of
// an independent implementation, except for the free texts of the two banners and the known,
// explained differences listed below.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine_runner.h"

namespace dravo::test {
namespace {

const std::string kReferenceDir = std::string(DRAVO_GOLDEN_DATA) + "/reference/";
const std::string kEndBannerStart = "  DRAVOLIMETRY - BUILD 2015  ";

// Lines with the free texts blanked: report lines 5 and 6 of the start banner, and the contact
// text after the build line of the end banner.
std::vector<std::string> comparable(const std::string& text, bool report) {
  std::vector<std::string> lines = splitLines(text);
  if (report && lines.size() > 6 && lines[0].find("*****") != std::string::npos)
    lines[4] = lines[5] = "<free banner line>";
  for (auto& line : lines)
    if (line.compare(0, kEndBannerStart.size(), kEndBannerStart) == 0) line = kEndBannerStart;
  return lines;
}

// A line where this engine differs from the reference on purpose: its number (from 1), the
// reference's text, ours, and why.
struct KnownDifference {
  size_t line;
  const char* reference;
  const char* ours;
  const char* reason;
};

// Per run, the known differences of its OUTPUT.OUT.
const std::map<std::string, std::vector<KnownDifference>>& knownDifferences() {
  static const std::map<std::string, std::vector<KnownDifference>> table{
      {"hematite_rh-2",
       {{76, "  Twin lattice-type: C", "  Twin lattice-type: A",
         "pair 1: matrix 6 of unique axis c takes the centred face of the B cell to (b, c): A"},
        {155, "  Twin lattice-type: C", "  Twin lattice-type: A",
         "pair 3: matrix 6 of unique axis c takes the centred face of the B cell to (b, c): A"}}},
  };
  return table;
}

void expectSameLines(const std::string& expected, const std::string& actual, bool report,
                     const std::string& what,
                     const std::vector<KnownDifference>& known = {}) {
  auto e = comparable(expected, report), a = comparable(actual, report);
  for (const KnownDifference& d : known) {
    SCOPED_TRACE(d.reason);
    ASSERT_GE(d.line, 1u);
    ASSERT_LE(d.line, std::min(e.size(), a.size())) << what << " line " << d.line;
    EXPECT_EQ(e[d.line - 1], d.reference) << what << " line " << d.line << " of the reference";
    EXPECT_EQ(a[d.line - 1], d.ours) << what << " line " << d.line << " of ours";
    a[d.line - 1] = e[d.line - 1];  // compared above
  }
  const size_t n = std::min(e.size(), a.size());
  for (size_t i = 0; i < n; ++i) {
    if (e[i] != a[i]) {
      ADD_FAILURE() << what << " line " << i + 1 << "\n expected: [" << e[i] << "]\n actual:   ["
                    << a[i] << "]";
      return;  // the first difference is the one worth reading
    }
  }
  EXPECT_EQ(e.size(), a.size()) << what << ": number of lines";
}

class ReferenceRun : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceRun, AgreesLineByLine) {
  const std::string dir = kReferenceDir + GetParam() + "/";
  const EngineRun run = runEngine(readFile(dir + "INPUT.IN"));
  EXPECT_EQ(run.exitStatus, 0);
  const auto known = knownDifferences().find(GetParam());
  expectSameLines(readFile(dir + "OUTPUT.OUT"), run.report, true, "OUTPUT.OUT",
                  known == knownDifferences().end() ? std::vector<KnownDifference>{}
                                                    : known->second);
  expectSameLines(readFile(dir + "CONSOLE.TXT"), run.console, false, "console");
  if (std::filesystem::exists(dir + "LAMBDA.OUT"))
    expectSameLines(readFile(dir + "LAMBDA.OUT"), run.lambda, false, "LAMBDA.OUT");
}

INSTANTIATE_TEST_SUITE_P(Runs, ReferenceRun, ::testing::Values("listing", "multi-err", "default", "staurolite-231",
                                           "mmm-axes-range", "corundum-1", "spinel-0",
                                           "hematite_rh-2"));

}  // namespace
}  // namespace dravo::test
