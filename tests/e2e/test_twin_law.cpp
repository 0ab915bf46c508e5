// End to end: the twin operation of every located pair of every example, checked against the
// report of the same run: an involution fixing the mesh and reversing the row (or the
// reverse), mapping the twin lattice the report prints (final cell and letter) onto itself, an
// isometry at zero obliquity and a symmetry of the crystal lattice when the twin index is 1 too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine_runner.h"
#include "geometry/geometry.h"
#include "report_audit.h"
#include "twin_law_properties.h"
#include "twinlattice/twin_operation.h"

namespace dravo::test {
namespace {

namespace fs = std::filesystem;

const std::string kExamples = std::string(DRAVO_SOURCE_DIR) + "/examples/";

// One located pair as the report lists it, with its printed twin lattice when it has a block.
struct ReportedPair {
  int record = 0, element = 0, number = 0;  // counted from 1; element within the run
  IVec plane{}, direction{};
  int twinIndex = 0;
  double obliquity = 0;
  bool hasLattice = false;
  DRows cum{};       // "Transformation matrix", rows as printed
  char letter = 0;   // letter of the final cell
};

std::vector<ReportedPair> reportedPairs(const std::string& report) {
  std::vector<ReportedPair> pairs;
  const std::vector<std::string> lines = splitLines(report);
  int record = 0, element = 0, analysed = 0;
  std::size_t elementStart = 0;  // first pair of the element in `pairs`
  bool finalCell = false;
  std::vector<LayoutValue> v;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("  Point Group: ", 0) == 0) ++record;  // the run header of a record
    if (matchLayout(line, "2X,'Pair of twin elements located'") ||
        matchLayout(line, "2X,'Pairs of twin elements located'")) {
      ++element;
      elementStart = pairs.size();
      analysed = 0;
    }
    if (matchLayout(line, "3X,'No. ',I3,' (hkl) = ',3I4", &v) && i + 2 < lines.size()) {
      ReportedPair p;
      p.record = record;
      p.element = element;
      p.number = static_cast<int>(v[0].number);
      p.plane = {static_cast<std::int64_t>(v[1].number), static_cast<std::int64_t>(v[2].number),
                 static_cast<std::int64_t>(v[3].number)};
      std::vector<LayoutValue> u, n;
      EXPECT_TRUE(matchLayout(lines[i + 1], "10X,' [uvw] = ',3I4", &u)) << lines[i + 1];
      EXPECT_TRUE(matchLayout(lines[i + 2], "10X,' Twin index: ',I3,' Obliquity:',F6.2", &n))
          << lines[i + 2];
      if (u.size() < 3 || n.size() < 2) continue;
      p.direction = {static_cast<std::int64_t>(u[0].number), static_cast<std::int64_t>(u[1].number),
                     static_cast<std::int64_t>(u[2].number)};
      p.twinIndex = static_cast<int>(n[0].number);
      p.obliquity = n[1].number;
      pairs.push_back(p);
    }
    if (matchLayout(line, "2X,' *** ANALYSIS OF THE TWIN LATTICE ***'")) analysed = 1;
    if (matchLayout(line, "2X,' *** ANALYSIS OF THE SUBLATTICE No. ',I2,' OF THE HYBRID TWIN ***'",
                    &v))
      analysed = static_cast<int>(v[0].number);
    if (matchLayout(line, "2X,'* Twin lattice after final transformation (if any)'"))
      finalCell = true;
    if (finalCell && matchLayout(line, "2X,'Twin lattice-type: ',A1", &v)) {
      finalCell = false;
      const std::size_t k = elementStart + static_cast<std::size_t>(analysed) - 1;
      if (analysed < 1 || k >= pairs.size()) {
        ADD_FAILURE() << "block without its pair: " << line;
        continue;
      }
      pairs[k].letter = v[0].text[0];
      // "Transformation matrix" follows two lines on, then its three rows.
      std::size_t m = i + 1;
      while (m < lines.size() && !matchLayout(lines[m], "2X,'Transformation matrix'")) ++m;
      for (int r = 0; r < 3 && m + 1 + r < lines.size(); ++r) {
        std::vector<LayoutValue> row;
        EXPECT_TRUE(matchLayout(lines[m + 1 + r], "3(2X,F8.4)", &row)) << lines[m + 1 + r];
        for (int c = 0; c < 3 && c < static_cast<int>(row.size()); ++c)
          pairs[k].cum[r][c] = row[c].number;
      }
      pairs[k].hasLattice = true;
    }
  }
  return pairs;
}

// The printed matrix holds multiples of 1/12 (halves and thirds) to four decimals: exact values.
DRows exactCell(const DRows& printed) {
  DRows t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      t[i][j] = std::round(printed[i][j] * 12.0) / 12.0;
      EXPECT_NEAR(t[i][j], printed[i][j], 1e-4);
    }
  return t;
}

IRows rowsOf(const IMat3& m) {
  IRows r{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r[i - 1][j - 1] = m[at(i, j)];
  return r;
}

std::vector<std::string> exampleNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kExamples))
    if (fs::exists(entry.path() / "INPUT.IN")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string n = info.param;
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
}

class TwinLaw : public ::testing::TestWithParam<std::string> {};

TEST_P(TwinLaw, EveryPairHasAnOperationThatFitsTheReport) {
  const std::string name = GetParam();
  const std::string input = readFile(kExamples + name + "/INPUT.IN");
  const EngineRun run = runEngine(input);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const std::vector<AuditRecord> records = parseAuditInput(input);
  const std::vector<ReportedPair> pairs = reportedPairs(run.report);
  ASSERT_FALSE(pairs.empty());

  // Every twin-lattice block of the report is checked.
  const std::vector<std::string> lines = splitLines(run.report);
  EXPECT_EQ(std::count_if(pairs.begin(), pairs.end(), [](auto& p) { return p.hasLattice; }),
            std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
              return matchLayout(l, "2X,'Transformation matrix'");
            }));

  for (const ReportedPair& p : pairs) {
    ASSERT_GE(p.record, 1);
    ASSERT_LE(p.record, static_cast<int>(records.size()));
    const AuditRecord& r = records[p.record - 1];
    SCOPED_TRACE(name + " element " + std::to_string(p.element) + " pair " +
                 std::to_string(p.number));
    const TwinOperationType type = twinOperationTypeFor(r.ikind);
    const auto op = twinOperation({int(p.plane[0]), int(p.plane[1]), int(p.plane[2])},
                                  {int(p.direction[0]), int(p.direction[1]), int(p.direction[2])},
                                  type);
    ASSERT_TRUE(op.has_value());
    const RationalOperation m{op->direct, op->denominator};
    const int s = type == TwinOperationType::Reflection ? 1 : -1;

    EXPECT_TRUE(isInvolution(m));
    EXPECT_TRUE(mapsTo(m, p.direction, -s));
    for (const IVec& t : meshVectors(p.plane)) EXPECT_TRUE(mapsTo(m, t, s));
    if (p.hasLattice) {
      std::string why;
      EXPECT_TRUE(mapsLatticeOntoItself(m, exactCell(p.cum), p.letter, &why)) << why;
    }

    // The printed obliquity is 0.00 exactly for the pairs normal to their element.
    const DRows g = metricOf(r.a, r.b, r.c, r.alpha, r.beta, r.gamma);
    if (p.obliquity == 0.0) {
      EXPECT_LT(metricDeviation(m, g), 1e-6);
      // Rhombohedral axes make the cell primitive whatever the lattice code.
      const bool rhombohedralAxes = r.igroup == 26 || r.igroup == 28 || r.igroup == 30 ||
                                    r.igroup == 34 || r.igroup == 38;
      const int latt = rhombohedralAxes ? 1 : r.latt;
      const LatticeType& lt = latticeType(latt);
      const std::int64_t k = latt == 1 ? 1 : (latt == 3 || latt == 8 ? 3 : 2);
      EXPECT_EQ(integralInPrimitiveBasis(m, rowsOf(lt.conv2prim), k, rowsOf(lt.prim2conv)),
                p.twinIndex == 1);
    } else {
      EXPECT_GT(metricDeviation(m, g), 1e-6);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, TwinLaw, ::testing::ValuesIn(exampleNames()), testName);

}  // namespace
}  // namespace dravo::test
