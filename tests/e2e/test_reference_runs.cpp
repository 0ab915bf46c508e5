// End to end: the engine's report, console and LAMBDA.OUT agree line by line with the runs of
// an independent implementation, except for the free texts of the two banners and the known,
// explained differences listed below.
#include <gtest/gtest.h>

#include <cstddef>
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

// Lines of the reference that this engine replaces by others on purpose: from reference line
// `line` (from 1), `count` lines, the first of which reads `reference`, replaced by `ours`.
struct KnownBlock {
  size_t line, count;
  const char* reference;
  std::vector<const char*> ours;
};

// The twin-lattice blocks of corundum-1 (plane (1 1 -1) in hexagonal axes of an R lattice, a
// rhombic mesh): pair 1 [16 17 -1] (N = 34, twin index 17) and pair 2 [13 14 -1] (N = 28, twin
// index 14). The reference prints the rectangular cell (D1, [uvw], D2) of the mesh with letter
// B, a cell of twice the volume of a twin-lattice cell (5775.535 = 2 x 2 x 17 x 84.934), whose
// quarter positions hold nodes of the twin lattice; this engine starts from the primitive basis
// of the mesh ((D1 + D2) / 2, [uvw], (D2 - D1) / 2), letters A and C, volume 2 x 17 x 84.934 =
// 2887.768 and 2 x 14 x 84.934 = 2378.161, and names the family of the idealised twin lattice
// (monoclinic, where the rectangular sublattice of index 2n is pseudo-tetragonal and
// pseudo-orthorhombic). The new lines are confirmed by the exact audit (ReferenceInputs.
// OurRunsPassTheAudit) and by the symmetry of the idealised twin lattice (test_twin_lattice).
const char* const kRhombicReason =
    "rhombic mesh with an even N: the cell starts from the primitive basis of the mesh";
const std::map<std::string, std::vector<KnownBlock>>& knownBlocks() {
  static const std::map<std::string, std::vector<KnownBlock>> table{
      {"corundum-1",
       {
        {82, 2, "  Parameters: a =    8.243 b =   26.566 c =   26.414 alpha =  89.02 beta =  90.00 gamma =  92.96",
          {"  Parameters: a =   13.835 b =   26.566 c =   13.835 alpha =  88.18 beta =  34.66 gamma =  89.94",
           "  Twin lattice-type: A"}},
        {89, 2, "  Parameters: a =    8.243 b =   26.566 c =   26.414 alpha =  90.98 beta =  90.00 gamma =  92.96",
          {"  Parameters: a =   13.835 b =   26.566 c =   13.835 alpha =  91.82 beta =  34.66 gamma =  90.06",
           "  Twin lattice-type: A"}},
        {96, 2, "  Parameters: a =    8.243 b =   26.566 c =   26.414 alpha =  90.98 beta =  90.00 gamma =  92.96",
          {"  Parameters: a =   13.835 b =   26.566 c =   13.835 alpha =  89.94 beta = 145.34 gamma =  91.82",
           "  Twin lattice-type: C"}},
        {100, 3, "   -1.0000   -5.3333    1.0000",
          {"    0.0000    5.3333    1.0000",
           "   -1.0000    5.6667    0.0000",
           "   -1.0000   -0.3333    1.0000"}},
        {105, 4, "        67.944     -11.324       0.000",
          {"       191.414     -11.689    -157.442",
           "       -11.689     705.743       0.365",
           "      -157.442       0.365     191.414",
           "  Volume:             2887.768"}},
        {110, 3, "  The twin lattice is PSEUDO-TETRAGONAL  ",
          {"  The twin lattice is PSEUDO-MONOCLINIC  ",
           "  (The tolerance on the angles is 3.12 degrees)"}},
        {127, 2, "  Parameters: a =    8.243 b =   21.892 c =   26.414 alpha =  91.05 beta =  90.00 gamma =  93.60",
          {"  Parameters: a =   13.835 b =   21.892 c =   13.835 alpha =  89.93 beta =  34.66 gamma =  92.07",
           "  Twin lattice-type: C",
           "",
           "",
           "",
           "  * Twin lattice after intermediate transformation for acute angles",
           "",
           "  Parameters: a =   13.835 b =   21.892 c =   13.835 alpha =  90.07 beta = 145.34 gamma =  92.07",
           "  Twin lattice-type: C"}},
        {134, 2, "  Parameters: a =    8.243 b =   21.892 c =   26.414 alpha =  91.05 beta =  90.00 gamma =  93.60",
          {"  Parameters: a =   13.835 b =   21.892 c =    8.243 alpha =  86.40 beta = 107.33 gamma =  92.07",
           "  Twin lattice-type: C"}},
        {138, 3, "    1.0000    4.3333    1.0000",
          {"    1.0000    4.3333   -1.0000",
           "    0.0000    4.6667    1.0000",
           "    1.0000   -0.3333    0.0000"}},
        {143, 4, "        67.944     -11.324       0.000",
          {"       191.414     -10.959     -33.972",
           "       -10.959     479.263      11.324",
           "       -33.972      11.324      67.944",
           "  Volume:             2378.161"}},
        {148, 1, "  The twin lattice is PSEUDO-ORTHORHOMBIC",
          {"  The twin lattice is PSEUDO-MONOCLINIC  "}}}},
      // The planes (2 0 1) with [11 5 2] and (0 2 1) with [5 11 2] of zincite (N = 24, twin index
      // 12): rhombic meshes of edge 10.909 (D1 = [0 1 0], D2 = [2 1 -4] or [1 2 -4] in the
      // reference, a B cell of volume 2286.262 = 2 x 1143.131, the cell this engine starts from).
      {"zincite-planes",
       {
        {240, 2, "  Parameters: a =    3.250 b =   32.705 c =   21.575 alpha =  93.46 beta =  90.00 gamma =  92.85",
          {"  Parameters: a =   10.909 b =   32.705 c =   10.909 alpha =  93.00 beta =  17.13 gamma =  93.85",
           "  Twin lattice-type: C",
           "",
           "",
           "",
           "  * Twin lattice after intermediate transformation for acute angles",
           "",
           "  Parameters: a =   10.909 b =   32.705 c =   10.909 alpha =  87.00 beta = 162.87 gamma =  93.85",
           "  Twin lattice-type: C"}},
        {247, 2, "  Parameters: a =    3.250 b =   32.705 c =   21.575 alpha =  93.46 beta =  90.00 gamma =  92.85",
          {"  Parameters: a =   10.909 b =   32.705 c =    3.250 alpha =  87.15 beta =  98.57 gamma =  93.85",
           "  Twin lattice-type: C"}},
        {251, 3, "    0.0000   11.0000    2.0000",
          {"    1.0000   11.0000    0.0000",
           "    1.0000    5.0000   -1.0000",
           "   -2.0000    2.0000    0.0000"}},
        {256, 4, "        10.562      -5.281      -0.000",
          {"       119.014     -23.951      -5.281",
           "       -23.951    1069.639       5.281",
           "        -5.281       5.281      10.562",
           "  Volume:             1143.131"}},
        {261, 1, "  The twin lattice is PSEUDO-ORTHORHOMBIC",
          {"  The twin lattice is PSEUDO-MONOCLINIC  "}},
        {565, 2, "  Parameters: a =   21.575 b =   32.705 c =    3.250 alpha =  92.85 beta =  90.00 gamma =  93.46",
          {"  Parameters: a =   10.909 b =   32.705 c =   10.909 alpha =  87.00 beta = 162.87 gamma =  93.85",
           "  Twin lattice-type: C",
           "",
           "",
           "",
           "  * Twin lattice after intermediate transformation for acute angles",
           "",
           "  Parameters: a =   10.909 b =   32.705 c =   10.909 alpha =  93.00 beta =  17.13 gamma =  93.85",
           "  Twin lattice-type: C"}},
        {572, 2, "  Parameters: a =   21.575 b =   32.705 c =    3.250 alpha =  92.85 beta =  90.00 gamma =  93.46",
          {"  Parameters: a =   10.909 b =   32.705 c =    3.250 alpha =  87.15 beta =  98.57 gamma =  93.85",
           "  Twin lattice-type: C"}},
        {576, 3, "    1.0000    5.0000    1.0000",
          {"   -1.0000   -5.0000    1.0000",
           "   -1.0000  -11.0000    0.0000",
           "    2.0000   -2.0000    0.0000"}},
        {581, 4, "       465.493     -42.622      -0.000",
          {"       119.014     -23.951      -5.281",
           "       -23.951    1069.639       5.281",
           "        -5.281       5.281      10.562",
           "  Volume:             1143.131"}},
        {586, 1, "  The twin lattice is PSEUDO-ORTHORHOMBIC",
          {"  The twin lattice is PSEUDO-MONOCLINIC  "}}}},
  };
  return table;
}

void expectSameLines(const std::string& expected, const std::string& actual, bool report,
                     const std::string& what,
                     const std::vector<KnownDifference>& known = {},
                     const std::vector<KnownBlock>& blocks = {}) {
  auto e = comparable(expected, report), a = comparable(actual, report);
  // Blocks from the last to the first, so that the line numbers of the reference hold.
  for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
    SCOPED_TRACE(kRhombicReason);
    ASSERT_GE(b->line, 1u);
    ASSERT_LE(b->line - 1 + b->count, e.size()) << what << " line " << b->line;
    EXPECT_EQ(e[b->line - 1], b->reference) << what << " line " << b->line << " of the reference";
    const auto first = e.begin() + static_cast<std::ptrdiff_t>(b->line - 1);
    e.erase(first, first + static_cast<std::ptrdiff_t>(b->count));
    e.insert(e.begin() + static_cast<std::ptrdiff_t>(b->line - 1), b->ours.begin(), b->ours.end());
  }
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
  // multi-err ends in a refused record (exit status 2), the others are complete runs.
  EXPECT_EQ(run.exitStatus, GetParam() == "multi-err" ? 2 : 0);
  const auto known = knownDifferences().find(GetParam());
  const auto blocks = knownBlocks().find(GetParam());
  expectSameLines(readFile(dir + "OUTPUT.OUT"), run.report, true, "OUTPUT.OUT",
                  known == knownDifferences().end() ? std::vector<KnownDifference>{}
                                                    : known->second,
                  blocks == knownBlocks().end() ? std::vector<KnownBlock>{} : blocks->second);
  expectSameLines(readFile(dir + "CONSOLE.TXT"), run.console, false, "console");
  if (std::filesystem::exists(dir + "LAMBDA.OUT"))
    expectSameLines(readFile(dir + "LAMBDA.OUT"), run.lambda, false, "LAMBDA.OUT");
}

INSTANTIATE_TEST_SUITE_P(Runs, ReferenceRun,
                         ::testing::Values("listing", "multi-err", "default", "staurolite-231",
                                           "mmm-axes-range", "corundum-1", "spinel-0",
                                           "hematite_rh-2", "quartz-dauphine", "zincite-planes"));

}  // namespace
}  // namespace dravo::test
