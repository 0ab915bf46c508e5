// End to end: a crystal's own symmetry is never a twin law, in the reports of every reference
// run and example as OUTPUT.json and OUTPUT.OUT hold them. An element is set aside as a symmetry
// element exactly when its operation (the reflection through the plane, the two-fold rotation
// about the axis) is an operation of the point group, and the pair analysis says the same of the
// plane and direction of each pair; no located pair of twin index 1 has its twin operation in the
// point group; OUTPUT.json's symmetry elements are the group's. The operations are gemmi's (the
// rotations of a symmorphic space group of the setting). And the two examples of twins that are
// operations of the holohedry but not of the crystal: quartz's Dauphine twin and the
// obverse/reverse twin of a rhombohedral lattice.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine_runner.h"
#include "point_group_reference.h"

namespace dravo::test {
namespace {

using nlohmann::json;

const std::string kExamples = std::string(DRAVO_SOURCE_DIR) + "/examples/";
const std::string kExpected = std::string(DRAVO_GOLDEN_DATA) + "/examples/";
const std::string kReference = std::string(DRAVO_GOLDEN_DATA) + "/reference/";

Ints ints(const json& t) {
  return {t[0].get<long long>(), t[1].get<long long>(), t[2].get<long long>()};
}

// Every reference input and every example, by a name that says which.
std::vector<std::string> inputs() {
  std::vector<std::string> names;
  for (const std::string& n : exampleDirectories(kReference)) names.push_back("reference/" + n);
  for (const std::string& n : exampleDirectories(kExamples)) names.push_back("example/" + n);
  return names;
}

std::string inputPath(const std::string& name) {
  const std::string kind = name.substr(0, name.find('/'));
  const std::string dir = name.substr(name.find('/') + 1);
  return (kind == "reference" ? kReference : kExamples) + dir + "/INPUT.IN";
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string n = info.param;
  std::replace_if(n.begin(), n.end(), [](char c) { return c == '-' || c == '/'; }, '_');
  return n;
}

long countLines(const std::string& report, const std::string& part) {
  long n = 0;
  for (const std::string& line : splitLines(report)) n += contains(line, part);
  return n;
}

class SymmetryInReport : public ::testing::TestWithParam<std::string> {};

TEST_P(SymmetryInReport, OwnSymmetryIsNeverATwinLaw) {
  const EngineRun run = runEngine(readFile(inputPath(GetParam())));
  ASSERT_FALSE(run.results.empty());
  const json doc = json::parse(run.results);
  long setAside = 0, flagged = 0;
  for (const json& rec : doc["records"]) {
    const json& in = rec["input"];
    if (in.is_null() || in["point_group"].get<int>() < 1 || in["point_group"].get<int>() > 53)
      continue;
    const int g = in["point_group"].get<int>();
    const std::vector<ReferenceOperation> group = referenceOperations(g);

    // The group's own elements: its mirrors and rotation axes, conventional indices.
    const json& sym = in["symmetry_elements"];
    ASSERT_TRUE(sym.is_object());
    const auto count = [&](auto keep) {
      return std::count_if(group.begin(), group.end(), keep);
    };
    EXPECT_EQ(static_cast<long>(sym["mirror_planes"].size()),
              count([](const ReferenceOperation& o) { return o.type == -2; }));
    for (const json& p : sym["mirror_planes"]) EXPECT_TRUE(reflectsThrough(group, ints(p))) << p;
    for (const json& a : sym["rotation_axes"]) {
      const Ints u = ints(a["axis"]);
      const int order = a["order"].get<int>();
      EXPECT_TRUE(std::any_of(group.begin(), group.end(), [&](const ReferenceOperation& o) {
        return o.type == order && times(o.r, u) == (order > 0 ? u : negative(u));
      })) << a;
    }
    if (rec.value("table_listing", false)) continue;

    const bool planes = in["kind"] == "plane";
    for (const json& e : rec["elements"]) {
      if (e["skipped"] == "repeat") continue;
      const Ints el = ints(e["element"]);
      const bool symmetric = planes ? reflectsThrough(group, el) : turnsAbout(group, el);
      EXPECT_EQ(e["skipped"] == "symmetry element", symmetric) << e["element"];
      setAside += e["skipped"] == "symmetry element";
      const json& pairs = e["pairs"];
      for (const json& t : e["twin_lattices"]) {
        const json& p = pairs[t["pair"].get<int>() - 1];
        EXPECT_EQ(t["plane_is_symmetry_element"].get<bool>(),
                  reflectsThrough(group, ints(p["plane"])))
            << p["plane"];
        EXPECT_EQ(t["direction_is_symmetry_element"].get<bool>(),
                  turnsAbout(group, ints(p["direction"])))
            << p["direction"];
        flagged += t["plane_is_symmetry_element"].get<bool>();
        flagged += t["direction_is_symmetry_element"].get<bool>();
      }
      for (const json& p : pairs) {
        if (p["twin_index"] != 1) continue;
        const RationalMatrix m = twinOperationOf(ints(p["plane"]), ints(p["direction"]), planes);
        EXPECT_FALSE(holdsOperation(group, m.n, m.d)) << p["plane"] << " " << p["direction"];
      }
    }
  }
  // The report names one symmetry element per element set aside and per flag of a pair.
  EXPECT_EQ(countLines(run.report, "IS A SYMMETRY PLANE FOR THE GROUP") +
                countLines(run.report, "IS A SYMMETRY AXIS FOR THE GROUP"),
            setAside + flagged);
}

INSTANTIATE_TEST_SUITE_P(Runs, SymmetryInReport, ::testing::ValuesIn(inputs()), testName);

std::vector<std::string> withoutBannerLines(const std::string& report) {
  std::vector<std::string> lines = splitLines(report);
  if (lines.size() > 6) lines[4] = lines[5] = "";  // the free lines of the start banner
  return lines;
}

// The Dauphine twin of quartz: the two-fold rotation about [0 0 1], no operation of 321 but one
// of its holohedry 6/mmm. The example is the reference run, and its kept report that run's.
TEST(TwinByTheHolohedry, DauphineTwinOfQuartz) {
  EXPECT_EQ(readFile(kExamples + "quartz-dauphine-001/INPUT.IN"),
            readFile(kReference + "quartz-dauphine/INPUT.IN"));
  EXPECT_EQ(withoutBannerLines(readFile(kExpected + "quartz-dauphine-001/OUTPUT.OUT")),
            withoutBannerLines(readFile(kReference + "quartz-dauphine/OUTPUT.OUT")));
  const EngineRun run = runEngine(readFile(kExamples + "quartz-dauphine-001/INPUT.IN"));
  ASSERT_EQ(run.exitStatus, 0);
  const json p = json::parse(run.results)["records"][0]["elements"][0]["pairs"][0];
  EXPECT_EQ(p["plane"], json::array({0, 0, 1}));
  EXPECT_EQ(p["direction"], json::array({0, 0, 1}));
  EXPECT_EQ(p["twin_index"], 1);
  EXPECT_EQ(p["twinning"], "SYNGONIC MEROHEDRY");
  // -M is the mirror (0 0 1), no operation of 321: class II.
  EXPECT_EQ(p["cif_lattice_type"], "mt_II");
}

// The obverse/reverse twin of calcite (-3m, R lattice in hexagonal axes, obverse), worked by
// hand. The primitive vectors of the obverse lattice are a1 = (2/3, 1/3, 1/3),
// a2 = (-1/3, 1/3, 1/3), a3 = (-1/3, -2/3, 1/3) in hexagonal axes: the axis [0 0 1] is
// a1 + a2 + a3, the primitive direction [1 1 1], and the plane (0 0 1) has the primitive Miller
// indices h.a_i = (1/3, 1/3, 1/3), reduced (1 1 1). N = 1 + 1 + 1 = 3 is odd: twin index 3.
// [0 0 1] is normal to (0 0 1) (c is normal to a and b): obliquity 0. The two-fold rotation
// about c maps the centring node (2/3, 1/3, 1/3) to (-2/3, -1/3, 1/3), the node (1/3, 2/3, 1/3)
// of the reverse setting: the nodes both settings share are those of the hexagonal P lattice of
// the same a and c, the twin lattice, of volume 3 x 122.642 = 367.927 (the volume of the cell
// in hexagonal axes). Its holohedry 6/mmm is not the crystal lattice's -3m: reticular
// merohedry, twin index 3, whose operation is in neither the point group nor its holohedry.
TEST(TwinByTheHolohedry, ObverseReverseTwin) {
  const EngineRun run = runEngine(readFile(kExamples + "calcite-obverse-reverse/INPUT.IN"));
  ASSERT_EQ(run.exitStatus, 0);
  const std::vector<std::string> lines = splitLines(run.report);
  const auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("  Volume:              122.642"));  // the primitive cell
  EXPECT_TRUE(has("   No.   1 (hkl) =    0   0   1"));
  EXPECT_TRUE(has("           [uvw] =    0   0   1"));
  EXPECT_TRUE(has("           Twin index:   3 Obliquity:  0.00"));
  EXPECT_TRUE(has("  Parameters: a =    4.990 b =    4.990 c =   17.062 alpha =  90.00 beta =  "
                  "90.00 gamma = 120.00"));
  EXPECT_TRUE(has("  Twin lattice-type: P"));
  EXPECT_TRUE(has("  Volume:              367.927"));
  EXPECT_TRUE(has("  The twin lattice is HEXAGONAL   "));
  EXPECT_TRUE(has("  TWINNING BY RETICULAR MEROHEDRY           "));
  EXPECT_FALSE(contains(run.report, "SYMMETRY AXIS"));
  const json p = json::parse(run.results)["records"][0]["elements"][0]["pairs"][0];
  EXPECT_EQ(p["twin_index"], 3);
  EXPECT_EQ(p["cif_lattice_type"], "rmt");
  const RationalMatrix m = twinOperationOf({0, 0, 1}, {0, 0, 1}, false);
  EXPECT_FALSE(holdsOperation(referenceOperations(37), m.n, m.d));
  EXPECT_FALSE(holdsOperation(operationsOf("R -3 m:H"), m.n, m.d));
  EXPECT_TRUE(holdsOperation(operationsOf("P 6/m m m"), m.n, m.d));
}

}  // namespace
}  // namespace dravo::test
