// End to end: every example record under examples/ runs to a complete report, and the
// independent audit (report_audit.h) re-derives the numbers of that report from
// the input cell. Reviewed reports are kept as regression expectations under tests/data/examples/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine_runner.h"
#include "report_audit.h"

namespace dravo::test {
namespace {

namespace fs = std::filesystem;

const std::string kExamples = std::string(DRAVO_SOURCE_DIR) + "/examples/";
const std::string kExpected = std::string(DRAVO_GOLDEN_DATA) + "/examples/";
const std::string kReference = std::string(DRAVO_GOLDEN_DATA) + "/reference/";

// What each example is for, and what its audited report holds. The counts are those of
// AuditSummary; `findings` lists the twin-lattice blocks whose printed cell and letter do not
// describe the twin lattice (see FindingExample below); `kept` marks a reviewed report kept as
// tests/data/examples/<name>/OUTPUT.OUT.
struct ExampleCase {
  const char* purpose;
  int elements, maxPairs, latticeBlocks, indexOne, itls, noResult, niggli;
  std::vector<std::string> findings;
  bool kept;
};

const std::map<std::string, ExampleCase>& exampleCases() {
  // clang-format off
  static const std::map<std::string, ExampleCase> cases{
      // name, {purpose, elements, maxPairs, latticeBlocks, indexOne, itls, noResult, niggli,
      //        findings, kept}
      {"chrysoberyl",
       {"orthorhombic P, plane (031): the front end's default", 1, 1, 1, 0, 0, 0, 1, {}, true}},
      {"albite-010",
       {"triclinic C, plane (010): index 1, pseudo-merohedry", 1, 1, 0, 1, 0, 0, 0, {}, true}},
      {"pericline-010",
       {"triclinic C, axis [010]: index 1, pseudo-merohedry", 1, 1, 0, 1, 0, 0, 0, {}, true}},
      {"kyanite-100",
       {"triclinic P, plane (100): monoclinic I twin lattice", 1, 1, 1, 0, 0, 0, 0, {}, true}},
      {"orthoclase-carlsbad",
       {"monoclinic C, axis [001]: Niggli cell", 1, 1, 1, 0, 0, 0, 1, {}, true}},
      {"orthoclase-baveno",
       {"monoclinic C, plane (021): hybrid twin of four pairs", 1, 4, 4, 0, 0, 0, 0, {}, true}},
      {"gypsum-a-001",
       {"monoclinic A, plane (001)", 1, 1, 1, 0, 0, 0, 1, {}, true}},
      {"staurolite-031",
       {"monoclinic C, plane (031): pseudo-tetragonal twin lattice", 1, 1, 1, 0, 0, 0, 0, {}, true}},
      {"aragonite-110",
       {"orthorhombic P, plane (110)", 1, 1, 1, 0, 0, 0, 1, {}, true}},
      {"aragonite-planes",
       {"orthorhombic P, range of planes: symmetry planes, no result", 4, 2, 5, 0, 0, 1, 5, {}, true}},
      {"cerussite-axes",
       {"orthorhombic P, range of axes: symmetry axes, two pairs", 4, 2, 5, 0, 0, 0, 4, {}, true}},
      {"anhydrite-b-011",
       {"orthorhombic B, plane (011): two pairs", 1, 2, 2, 0, 0, 0, 0, {}, true}},
      {"rutile-101",
       {"tetragonal P, plane (101)", 1, 1, 1, 0, 0, 0, 1, {}, true}},
      {"cassiterite-101",
       {"tetragonal P, plane (101): two pairs", 1, 2, 2, 0, 0, 0, 2, {}, true}},
      {"anatase-112",
       {"tetragonal I, plane (112)", 1, 1, 1, 0, 0, 0, 1, {}, true}},
      {"calcite-reverse-102",
       {"trigonal R reverse, hexagonal axes: two pairs", 1, 2, 2, 0, 0, 0, 0, {}, true}},
      {"hematite-obverse-104",
       {"trigonal R obverse, hexagonal axes: six pairs", 1, 6, 6, 0, 0, 0, 3, {}, true}},
      {"calcite-obverse-reverse",
       {"trigonal R obverse, axis [001]: obverse/reverse twin, index 3", 1, 1, 1, 0, 1, 0, 0, {}, true}},
      {"calcite-obverse-410",
       {"trigonal R obverse, plane (410): i-TLS, twin index 7 on the primitive lattice", 1, 1, 1, 0, 1, 0, 0, {}, true}},
      {"calcite-rh-110",
       {"trigonal, rhombohedral axes: two pairs", 1, 2, 2, 0, 0, 0, 0, {}, true}},
      {"dolomite-rh-10-1",
       {"rhombohedral axes, i-TLS of index 1: syngonic merohedry", 1, 1, 0, 1, 1, 0, 0, {}, true}},
      {"quartz-dauphine-001",
       {"trigonal P, axis [001]: Dauphine twin, syngonic merohedry", 1, 1, 0, 1, 1, 0, 0, {}, true}},
      {"zincite-103",
       {"hexagonal P, plane (1 0 -1 3)", 1, 1, 1, 0, 0, 0, 0, {}, true}},
      {"fluorite-111",
       {"cubic F, axis [111]: i-TLS, hexagonal twin lattice", 1, 1, 1, 0, 1, 0, 0, {}, true}},
      {"iron-112",
       {"cubic I, plane (112): i-TLS, orthohexagonal cell made hexagonal", 1, 1, 1, 0, 1, 0, 0, {}, true}},
      // These two were chosen to show the classification where the letter changes with the
      // cell (see FindingExample below): quartz-japan pair 2 is an A cell through matrix 2 of
      // unique axis c, zircon-101 pair 2 an F cell halved to I and made A by the obtuse-beta
      // trial. Zircon's pairs 4 and 5 are rhombic meshes with an even N (see below).
      {"quartz-japan",
       {"trigonal P, hexagonal axes, Japan law: three pairs", 1, 3, 3, 0, 0, 0, 0, {}, true}},
      {"zircon-101",
       {"tetragonal I, plane (101): five pairs", 1, 5, 5, 0, 0, 0, 0,
        {}, false}},
  };
  // clang-format on
  return cases;
}

std::vector<std::string> exampleNames() { return exampleDirectories(kExamples); }

std::vector<std::string> namesWhere(bool (*keep)(const ExampleCase&)) {
  std::vector<std::string> names;
  for (const auto& [name, c] : exampleCases())
    if (keep(c)) names.push_back(name);
  return names;
}

// Test names from example names: gtest allows letters, digits and underscores.
std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string n = info.param;
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "\n  " + x;
  return s;
}

TEST(Examples, EveryExampleHasItsCaseAndEveryKeptReportItsFile) {
  const std::vector<std::string> names = exampleNames();
  EXPECT_GE(names.size(), 13u);
  for (const auto& name : names) EXPECT_TRUE(exampleCases().count(name)) << "no case for " << name;
  for (const auto& [name, c] : exampleCases()) {
    EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end())
        << "no example " << name;
    EXPECT_EQ(c.kept, fs::exists(kExpected + name + "/OUTPUT.OUT")) << name;
  }
}

class Example : public ::testing::TestWithParam<std::string> {};

TEST_P(Example, RunsToACompleteReportThatTheAuditConfirms) {
  const std::string name = GetParam();
  const ExampleCase& c = exampleCases().at(name);
  SCOPED_TRACE(name + ": " + c.purpose);
  const EngineRun run = runEngine(readFile(kExamples + name + "/INPUT.IN"));
  ASSERT_EQ(run.exitStatus, 0) << run.errors;

  const AuditSummary s = auditReport(readFile(kExamples + name + "/INPUT.IN"), run.report);
  EXPECT_TRUE(s.failures.empty()) << joined(s.failures);
  EXPECT_EQ(s.records, 1);
  EXPECT_EQ(s.elements, c.elements);
  EXPECT_EQ(s.maxPairs, c.maxPairs);
  EXPECT_EQ(s.latticeBlocks, c.latticeBlocks);
  EXPECT_EQ(s.indexOneResults, c.indexOne);
  EXPECT_EQ(s.itls, c.itls);
  EXPECT_EQ(s.noResult, c.noResult);
  EXPECT_EQ(s.niggliCells, c.niggli);
  EXPECT_EQ(s.findings, c.findings) << joined(s.findingDetails);
}

INSTANTIATE_TEST_SUITE_P(All, Example, ::testing::ValuesIn(exampleNames()), testName);

// The report agrees line by line with the reviewed one, except report lines 5 and 6 (the free
// texts of the start banner).
class KeptReport : public ::testing::TestWithParam<std::string> {};

TEST_P(KeptReport, AgreesLineByLine) {
  const std::string name = GetParam();
  const EngineRun run = runEngine(readFile(kExamples + name + "/INPUT.IN"));
  ASSERT_EQ(run.exitStatus, 0);
  const std::vector<std::string> want = splitLines(readFile(kExpected + name + "/OUTPUT.OUT"));
  const std::vector<std::string> got = splitLines(run.report);
  for (size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
    if (i == 4 || i == 5) continue;
    if (want[i] != got[i]) {
      ADD_FAILURE() << name << " line " << i + 1 << "\n expected: [" << want[i] << "]\n actual:   ["
                    << got[i] << "]";
      return;  // the first difference is the one worth reading
    }
  }
  EXPECT_EQ(want.size(), got.size()) << name << ": number of lines";
}

INSTANTIATE_TEST_SUITE_P(
    Reviewed, KeptReport,
    ::testing::ValuesIn(namesWhere([](const ExampleCase& c) { return c.kept; })), testName);

// The classification brings the twin-lattice cell to a standard setting by fixed matrices, and
// the letter follows the cell through them (for unique axis c, matrix 6 makes a B cell A and
// matrix 2 keeps an A cell A; the obtuse-beta matrix 15 exchanges A and I; the axis exchanges
// move the centred face). The examples listed here showed a letter that named another face
// before the letter followed the cell, or a cell that was not the twin lattice's: the centred
// rectangular cell that the in-plane search makes of a rhombic mesh, with an even N, holds four
// nodes of the twin lattice, two at quarter positions (zircon-101 pairs 4 and 5, whose pair 2
// letter is mended too, and reference run corundum-1); that cell is now replaced by the
// primitive basis of the mesh. They show no finding now.
const std::vector<std::string> kLetterMended{"quartz-japan", "zircon-101"};

class FindingExample : public ::testing::TestWithParam<std::string> {};

TEST_P(FindingExample, PrintedCellAndLetterDescribeTheTwinLattice) {
  const std::string name = GetParam();
  const EngineRun run = runEngine(readFile(kExamples + name + "/INPUT.IN"));
  ASSERT_EQ(run.exitStatus, 0);
  const AuditSummary s = auditReport(readFile(kExamples + name + "/INPUT.IN"), run.report);
  EXPECT_TRUE(s.findings.empty()) << joined(s.findingDetails);
}

INSTANTIATE_TEST_SUITE_P(Classification, FindingExample, ::testing::ValuesIn(kLetterMended),
                         testName);

// The audit of one report: no failure, at least one element, and exactly these findings.
void expectAudit(const std::string& input, const std::string& report,
                 const std::vector<std::string>& findings) {
  const AuditSummary s = auditReport(input, report);
  EXPECT_TRUE(s.failures.empty()) << joined(s.failures);
  EXPECT_GE(s.elements, 1);
  EXPECT_EQ(s.findings, findings) << joined(s.findingDetails);
}

// The stored reports of the independent implementation pass the same audit; three of them show
// findings: corundum-1 and zincite-planes the rhombic meshes with an even N, hematite_rh-2 the
// fixed letter C of unique axis c for cells that are A (this engine prints A there; see the
// reference-run test).
TEST(ReferenceReports, PassTheAudit) {
  const std::map<std::string, std::vector<std::string>> runs{
      {"default", {}},
      {"staurolite-231", {}},
      {"mmm-axes-range", {}},
      {"spinel-0", {}},
      {"corundum-1",
       {"element 1 pair 1: letter B, twin lattice holds 4 points per cell",
        "element 1 pair 2: letter B, twin lattice holds 4 points per cell"}},
      {"hematite_rh-2",
       {"element 1 pair 1: letter C, twin lattice A",
        "element 1 pair 3: letter C, twin lattice A"}},
      {"quartz-dauphine", {}},
      {"zincite-planes",
       {"element 5 pair 1: letter B, twin lattice holds 4 points per cell",
        "element 9 pair 1: letter B, twin lattice holds 4 points per cell"}},
  };
  for (const auto& [name, findings] : runs) {
    SCOPED_TRACE(name);
    expectAudit(readFile(kReference + name + "/INPUT.IN"),
                readFile(kReference + name + "/OUTPUT.OUT"), findings);
  }
}

// This engine's runs of the same inputs: the letter findings of hematite_rh-2 and the
// rhombic-mesh findings of corundum-1 and zincite-planes are gone.
TEST(ReferenceInputs, OurRunsPassTheAudit) {
  const std::map<std::string, std::vector<std::string>> runs{
      {"default", {}},
      {"staurolite-231", {}},
      {"mmm-axes-range", {}},
      {"spinel-0", {}},
      {"corundum-1", {}},
      {"hematite_rh-2", {}},
      {"quartz-dauphine", {}},
      {"zincite-planes", {}},
  };
  for (const auto& [name, findings] : runs) {
    SCOPED_TRACE(name);
    const std::string input = readFile(kReference + name + "/INPUT.IN");
    const EngineRun run = runEngine(input);
    ASSERT_EQ(run.exitStatus, 0);
    expectAudit(input, run.report, findings);
  }
}

// The audit itself: the layouts it reads lines by, and the faults it must catch in a report.
TEST(ReportAudit, MatchesLinesByTheirFieldLists) {
  std::vector<LayoutValue> v;
  EXPECT_TRUE(
      matchLayout("  Index :   2 Obliquity:  3.75", "2X,'Index : ',I3,' Obliquity: ',F5.2", &v));
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].number, 2);
  EXPECT_EQ(v[1].number, 3.75);
  EXPECT_FALSE(
      matchLayout("  Index :   2 Obliquity: 3.750", "2X,'Index : ',I3,' Obliquity: ',F5.2"));
  EXPECT_FALSE(
      matchLayout("  Index :  2 Obliquity:  3.75", "2X,'Index : ',I3,' Obliquity: ',F5.2"));
  // Trailing blanks of nX are not written; output stops before a field without a value.
  EXPECT_TRUE(matchLayout("      24.612        0.000        0.000", "2X,3(F10.3,3X)", &v));
  EXPECT_EQ(v.size(), 3u);
  EXPECT_TRUE(matchLayout("  Components of the obliquity:  3.12   3.75",
                          "2X,'Components of the obliquity: ',10(F5.2,2X)", &v));
  EXPECT_EQ(v.size(), 2u);
  // A doubled quote prints one; a value too wide prints asterisks, which is no number.
  EXPECT_TRUE(matchLayout("  TRY 'TO GO", "2X,'TRY ''TO GO'"));
  EXPECT_FALSE(matchLayout("  Volume: ********************", "2X,'Volume: ',F20.3"));
  EXPECT_TRUE(matchLayout("   .50", "F6.2", &v));
  EXPECT_EQ(v[0].number, 0.5);
}

struct Tamper {
  const char* what;
  const char* from;
  const char* to;
};

// Each change of a reviewed report must make the audit fail (or report a finding).
TEST(ReportAudit, CatchesFaultsInAReport) {
  const std::string input = readFile(kExamples + "aragonite-110/INPUT.IN");
  const std::string report = readFile(kExpected + "aragonite-110/OUTPUT.OUT");
  const AuditSummary clean = auditReport(input, report);
  ASSERT_TRUE(clean.failures.empty()) << joined(clean.failures);
  ASSERT_TRUE(clean.findings.empty());
  const Tamper cases[] = {
      {"cell report entry", "      24.612        0.000", "      24.622        0.000"},
      {"reciprocal entry", "    0.040631", "    0.040641"},
      {"pair obliquity", "Twin index:   2 Obliquity:  3.75", "Twin index:   2 Obliquity:  3.73"},
      {"twin index", "Twin index:   2 Obliquity:  3.75", "Twin index:   3 Obliquity:  3.75"},
      {"metric entry", "        98.446", "        98.448"},
      {"matrix entry", "    2.0000    0.0000   -1.0000", "    2.0000    1.0000   -1.0000"},
      {"volume", "  Volume:              453.739", "  Volume:              453.741"},
      {"final cell length", "a =    9.922 b", "a =    9.924 b"},
      {"final cell angle", "beta = 121.91", "beta = 121.93"},
      {"final letter", "  Twin lattice-type: P\n\n  Transformation",
       "  Twin lattice-type: C\n\n  Transformation"},
      {"angle tolerance", "angles is 3.75 degrees", "angles is 3.65 degrees"},
      {"Niggli cell", "C =    9.385 ALPHA", "C =    9.395 ALPHA"},
      {"twinning type", "RETICULAR PSEUDO-POLYHOLOHEDRY", "RETICULAR POLYHOLOHEDRY       "},
      {"missing twinning type", "\n  TWINNING BY RETICULAR PSEUDO-POLYHOLOHEDRY", ""},
      {"missing pair list", "  Pair of twin elements located", ""},
      {"layout", "  Index :   2 Obliquity:  3.75", "  Index :  2 Obliquity:  3.75"},
  };
  for (const Tamper& t : cases) {
    SCOPED_TRACE(t.what);
    const std::string from = t.from, to = t.to;
    const size_t at = report.find(from);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(report.find(from, at + 1), std::string::npos) << "the changed text is not unique";
    std::string changed = report;
    changed.replace(at, from.size(), to);
    const AuditSummary s = auditReport(input, changed);
    EXPECT_FALSE(s.failures.empty() && s.findings.empty());
  }
}

}  // namespace
}  // namespace dravo::test
