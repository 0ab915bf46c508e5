// End to end: the twin operation of every located pair of every example as OUTPUT.json holds
// it, checked against the report of the same run: an involution fixing the mesh and reversing
// the row (or the reverse), mapping the twin lattice the report prints (final cell and letter)
// onto itself, an isometry at zero obliquity and a symmetry of the crystal lattice when the twin
// index is 1 too. The twin-law CIF of --twin-cif read back with gemmi holds the same matrices,
// and the option changes nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gemmi/cif.hpp>   // for read_string
#include <gemmi/numb.hpp>  // for as_number
#include <nlohmann/json.hpp>

#include "engine_runner.h"
#include "lattice/lattice.h"
#include "report_audit.h"
#include "twin_law_properties.h"

namespace dravo::test {
namespace {

namespace fs = std::filesystem;
namespace cif = gemmi::cif;
using nlohmann::json;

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

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string n = info.param;
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
}

// The TwinCrys code a twinning type of the report stands for; "mt" for the two merohedries
// (mt_I or mt_II by the point group).
std::string expectedCode(const json& twinning) {
  if (twinning.is_null()) return "";
  const std::string t = twinning.get<std::string>();
  if (t == "SYNGONIC MEROHEDRY" || t == "METRIC MEROHEDRY") return "mt";
  if (t == "PSEUDO-MEROHEDRY") return "pmt";
  if (t == "RETICULAR MEROHEDRY" || t == "RETICULAR POLYHOLOHEDRY") return "rmt";
  if (t == "RETICULAR PSEUDO-MEROHEDRY" || t == "RETICULAR PSEUDO-POLYHOLOHEDRY") return "rpmt";
  return "?";
}

// The operation as OUTPUT.json holds it, checked for being the exact rational it says it is:
// numerators over the least denominator, `direct` their nearest reals, `reciprocal` the
// transpose.
RationalOperation operationOf(const json& op) {
  RationalOperation m;
  m.d = op["denominator"].get<std::int64_t>();
  EXPECT_GE(m.d, 1);
  std::int64_t common = m.d;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      m.n[i][j] = op["direct_numerators"][i][j].get<std::int64_t>();
      common = std::gcd(common, std::llabs(m.n[i][j]));
      const double exact = static_cast<double>(m.n[i][j]) / static_cast<double>(m.d);
      const json& entry = op["direct"][i][j];
      if (m.n[i][j] % m.d == 0) {
        EXPECT_TRUE(entry.is_number_integer()) << entry;
      }
      EXPECT_NEAR(entry.get<double>(), exact, 1e-7 * std::max(1.0, std::abs(exact)));
      EXPECT_EQ(op["reciprocal"][j][i], entry);
    }
  EXPECT_EQ(common, 1) << "the denominator is not the least";
  return m;
}

struct CheckedRun {
  int pairs = 0, lattices = 0, exact = 0;
};

class TwinLaw : public ::testing::TestWithParam<std::string> {};

TEST_P(TwinLaw, EveryPairHasItsOperationInOutputJsonAndTheCif) {
  const std::string name = GetParam();
  const std::string input = readFile(kExamples + name + "/INPUT.IN");
  const EngineRun run = runEngineWith({"--twin-cif", "twins.cif"}, "", input, true);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const std::vector<AuditRecord> records = parseAuditInput(input);
  const std::vector<ReportedPair> reported = reportedPairs(run.report);
  ASSERT_FALSE(reported.empty());
  const json doc = json::parse(run.results);
  ASSERT_TRUE(run.contents.count("twins.cif")) << "no CIF beside the report";
  cif::Document cifDoc = cif::read_string(run.contents.at("twins.cif"));

  // Every twin-lattice block of the report is checked.
  const std::vector<std::string> lines = splitLines(run.report);
  EXPECT_EQ(std::count_if(reported.begin(), reported.end(), [](auto& p) { return p.hasLattice; }),
            std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
              return matchLayout(l, "2X,'Transformation matrix'");
            }));

  std::size_t next = 0, block = 0;  // the next reported pair, the next CIF block
  int recordNumber = 0;
  for (const json& rec : doc["records"]) {
    ++recordNumber;
    const AuditRecord& r = records.at(recordNumber - 1);
    const bool planes = rec["input"]["kind"] == "plane";
    for (const json& e : rec["elements"]) {
      const json& pairs = e["pairs"];
      if (pairs.empty()) continue;
      // The CIF block of the element: the reference and one individual per pair.
      ASSERT_LT(block, cifDoc.blocks.size());
      cif::Block& b = cifDoc.blocks[block++];
      const auto t = e["element"];
      EXPECT_EQ(b.name, "twin_" + std::to_string(recordNumber) + (planes ? "_plane_" : "_axis_") +
                            std::to_string(t[0].get<int>()) + "_" + std::to_string(t[1].get<int>()) +
                            "_" + std::to_string(t[2].get<int>()));
      EXPECT_EQ(cif::as_string(*b.find_value("_twin.dimensionality")), "triperiodic");
      std::vector<std::string> tags = {"id", "twin_lattice_type"};
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) tags.push_back("twin_matrix_" + std::to_string(10 * i + j));
      cif::Table individuals = b.find("_twin_individual.", tags);
      ASSERT_EQ(individuals.length(), pairs.size() + 1);
      EXPECT_EQ(individuals[0][1], "ref");

      for (std::size_t k = 0; k < pairs.size(); ++k, ++next) {
        const json& pj = pairs[k];
        ASSERT_LT(next, reported.size());
        const ReportedPair& p = reported[next];
        SCOPED_TRACE(name + " element " + std::to_string(p.element) + " pair " +
                     std::to_string(p.number));
        EXPECT_EQ(pj["plane"], json(p.plane));
        EXPECT_EQ(pj["direction"], json(p.direction));
        ASSERT_TRUE(pj.contains("twin_operation"));
        const json& op = pj["twin_operation"];
        ASSERT_TRUE(op.is_object());
        EXPECT_EQ(op["type"], planes ? "reflection" : "twofold rotation");
        const RationalOperation m = operationOf(op);
        const int s = planes ? 1 : -1;

        // The operation itself.
        EXPECT_TRUE(isInvolution(m));
        EXPECT_TRUE(mapsTo(m, p.direction, -s));
        for (const IVec& v : meshVectors(p.plane)) EXPECT_TRUE(mapsTo(m, v, s));
        if (p.hasLattice) {
          std::string why;
          EXPECT_TRUE(mapsLatticeOntoItself(m, exactCell(p.cum), p.letter, &why)) << why;
        }
        const DRows g = metricOf(r.a, r.b, r.c, r.alpha, r.beta, r.gamma);
        if (p.obliquity == 0.0) {  // printed 0.00: the pairs normal to their element
          EXPECT_LT(metricDeviation(m, g), 1e-6);
          // Rhombohedral axes make the cell primitive whatever the lattice code.
          const bool rhombohedralAxes = r.igroup == 26 || r.igroup == 28 || r.igroup == 30 ||
                                        r.igroup == 34 || r.igroup == 38;
          const int latt = rhombohedralAxes ? 1 : r.latt;
          const LatticeType& lt = latticeType(latt);
          const std::int64_t f = latt == 1 ? 1 : (latt == 3 || latt == 8 ? 3 : 2);
          EXPECT_EQ(integralInPrimitiveBasis(m, rowsOf(lt.conv2prim), f, rowsOf(lt.prim2conv)),
                    p.twinIndex == 1);
        } else {
          EXPECT_GT(metricDeviation(m, g), 1e-6);
        }

        // Its TwinCrys code follows the twinning type.
        const std::string code = expectedCode(pj["twinning"]);
        const json& type = pj["cif_lattice_type"];
        if (code.empty()) {
          EXPECT_TRUE(type.is_null());
        } else if (code == "mt") {
          EXPECT_TRUE(type == "mt_I" || type == "mt_II") << type;
        } else {
          EXPECT_EQ(type, code);
        }

        // The CIF individual k + 2: the same code and matrix.
        const auto row = individuals[k + 1];
        EXPECT_EQ(row[0], std::to_string(k + 2));
        EXPECT_EQ(row[1], type.is_null() ? std::string("?") : type.get<std::string>());
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            const std::string& text = row[2 + 3 * i + j];
            if (m.n[i][j] % m.d == 0)
              EXPECT_EQ(text, std::to_string(m.n[i][j] / m.d));
            else
              EXPECT_NEAR(cif::as_number(text),
                          static_cast<double>(m.n[i][j]) / static_cast<double>(m.d), 5e-7)
                  << text;
          }
      }
    }
  }
  EXPECT_EQ(next, reported.size()) << "pairs of the report missing from OUTPUT.json";
  EXPECT_EQ(block, cifDoc.blocks.size()) << "CIF blocks of elements without pairs";

  // The option changes nothing else.
  const EngineRun plain = runEngine(input);
  EXPECT_EQ(plain.report, run.report);
  EXPECT_EQ(plain.console, run.console);
  EXPECT_EQ(plain.lambda, run.lambda);
  EXPECT_EQ(plain.results, run.results);
  EXPECT_EQ(plain.errors, run.errors);
}

INSTANTIATE_TEST_SUITE_P(Examples, TwinLaw, ::testing::ValuesIn(exampleDirectories(kExamples)), testName);

// Single elements whose one pair is known by hand: the twinning dictionary's own example (a
// crystal of point group 3 twinned by the two-fold axis [1 1 0] of its holohedry: class II
// merohedry), class I merohedries (4 + m(001) = 4/m; 3m1 + 2[100] = -3m1, whose mirror normal
// to a has Miller indices (2 -1 0)), and the spinel-law axis of a cubic F crystal with entries
// in thirds (M = -I + 2/3 [1 1 1](1 1 1)).
TEST(TwinLawCase, PairsWorkedOutByHand) {
  struct Case {
    const char* input;
    std::vector<int> plane, direction;
    const char* twinning;
    const char* type;
    std::vector<std::vector<int>> numerators;
    int d;
    const char* code;
    std::vector<std::string> cifMatrix;
  };
  const Case cases[] = {
      {"25 1 1 5.0 5.0 6.0 90. 90. 120. 1 1 1 1 0 0 20 0. 5. 0.5", {1, 1, 0}, {1, 1, 0},
       "SYNGONIC MEROHEDRY", "twofold rotation", {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, 1, "mt_II",
       {"0", "1", "0", "1", "0", "0", "0", "0", "-1"}},
      {"17 1 0 4.0 4.0 6.0 90. 90. 90. 0 0 0 0 1 1 20 0. 5. 0.5", {0, 0, 1}, {0, 0, 1},
       "SYNGONIC MEROHEDRY", "reflection", {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, 1, "mt_I",
       {"1", "0", "0", "0", "1", "0", "0", "0", "-1"}},
      {"35 1 1 5.0 5.0 6.0 90. 90. 120. 1 1 0 0 0 0 20 0. 5. 0.5", {2, -1, 0}, {1, 0, 0},
       "SYNGONIC MEROHEDRY", "twofold rotation", {{1, -1, 0}, {0, -1, 0}, {0, 0, -1}}, 1, "mt_I",
       {"1", "-1", "0", "0", "-1", "0", "0", "0", "-1"}},
      {"53 4 1 5.463 5.463 5.463 90. 90. 90. 1 1 1 1 1 1 20 0. 5. 0.1", {1, 1, 1}, {1, 1, 1},
       "RETICULAR MEROHEDRY", "twofold rotation", {{-1, 2, 2}, {2, -1, 2}, {2, 2, -1}}, 3, "rmt",
       {"-0.333333", "0.666667", "0.666667", "0.666667", "-0.333333", "0.666667", "0.666667",
        "0.666667", "-0.333333"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const EngineRun run =
        runEngineWith({"--twin-cif", "twins.cif"}, "",
                      std::string("A pair worked out by hand\n") + c.input + "\n", true);
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const json doc = json::parse(run.results);
    const json& e = doc["records"][0]["elements"][0];
    ASSERT_EQ(e["pairs"].size(), 1u);
    const json& p = e["pairs"][0];
    EXPECT_EQ(p["plane"], json(c.plane));
    EXPECT_EQ(p["direction"], json(c.direction));
    EXPECT_EQ(p["twinning"], c.twinning);
    const json& op = p["twin_operation"];
    EXPECT_EQ(op["type"], c.type);
    EXPECT_EQ(op["denominator"], c.d);
    EXPECT_EQ(op["direct_numerators"], json(c.numerators));
    EXPECT_EQ(p["cif_lattice_type"], c.code);

    cif::Document d = cif::read_string(run.contents.at("twins.cif"));
    ASSERT_EQ(d.blocks.size(), 1u);
    std::vector<std::string> row;
    for (auto r : d.blocks[0].find("_twin_individual.",
                                   {"id", "twin_lattice_type", "twin_matrix_11", "twin_matrix_12",
                                    "twin_matrix_13", "twin_matrix_21", "twin_matrix_22",
                                    "twin_matrix_23", "twin_matrix_31", "twin_matrix_32",
                                    "twin_matrix_33"}))
      if (r[0] == "2")
        for (std::size_t i = 2; i < r.size(); ++i) row.push_back(r[i]);
    EXPECT_EQ(row, c.cifMatrix);
  }
}

// A run without located pairs writes a CIF without data blocks.
TEST(TwinLawCase, NoPairsNoBlocks) {
  const EngineRun run = runEngineWith({"--twin-cif", "twins.cif"}, "",
                                      "Cubic, the symmetry plane (1 0 0) alone\n"
                                      "53 1 0 5.0 5.0 5.0 90. 90. 90. 1 1 0 0 0 0 20 0. 5. 0.5\n",
                                      true);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  ASSERT_TRUE(run.contents.count("twins.cif"));
  EXPECT_TRUE(cif::read_string(run.contents.at("twins.cif")).blocks.empty());
}

// A path that cannot be written: the run is done, the report and OUTPUT.json are written, the
// failure is named and the exit status says it; no temporary file stays behind.
TEST(TwinLawCase, UnwritablePathFailsTheRun) {
  const std::string input = readFile(kExamples + "chrysoberyl/INPUT.IN");
  const EngineRun run = runEngineWith({"--twin-cif", "no-such-directory/twins.cif"}, "", input, true);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(contains(run.errors, "no-such-directory/twins.cif")) << run.errors;
  EXPECT_EQ(run.report, runEngine(input).report);
  EXPECT_FALSE(run.results.empty());
  EXPECT_EQ(run.files, (std::vector<std::string>{"INPUT.IN", "LAMBDA.OUT", "OUTPUT.OUT",
                                                 "OUTPUT.json"}));
}

TEST(TwinLawCase, OptionWithoutItsFileIsABadCommandLine) {
  const EngineRun run =
      runEngineWith({"--twin-cif"}, "", readFile(kExamples + "chrysoberyl/INPUT.IN"), true);
  EXPECT_EQ(run.exitStatus, 64);
}

}  // namespace
}  // namespace dravo::test
