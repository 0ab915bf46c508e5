// The setting of every space group in gemmi's tables (all the settings of the International
// Tables that it lists), checked against what the operations themselves show: the crystal
// class, the direction of the unique axis, the orientation of the twofold axes and mirrors that
// tell mm2, -42m, 321, 3m1 and -6m2 from their other orientations, the lattice code of the
// centring; and every mapped record passes the record checks.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "cif/cif_parts.h"
#include "lattice/lattice.h"

namespace dravo::cif {
namespace {

std::string trimmed(const char* s) {
  std::string t(s);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// The crystal class of each row, in gemmi's names (its point_group_hm of the space group).
const std::map<std::string, std::string> kClassOfRow = {
    {"1", "1"},       {"-1", "-1"},     {"121", "2"},       {"112", "2"},       {"211", "2"},
    {"1m1", "m"},     {"11m", "m"},     {"m11", "m"},       {"12/m1", "2/m"},   {"112/m", "2/m"},
    {"2/m11", "2/m"}, {"222", "222"},   {"mm2", "mm2"},     {"m2m", "mm2"},     {"2mm", "mm2"},
    {"mmm", "mmm"},   {"4", "4"},       {"-4", "-4"},       {"4/m", "4/m"},     {"422", "422"},
    {"4mm", "4mm"},   {"-42m", "-42m"}, {"-4m2", "-42m"},   {"4/mmm", "4/mmm"}, {"3 (H)", "3"},
    {"3 (R)", "3"},   {"-3(H)", "-3"},  {"-3(R)", "-3"},    {"32(H)", "32"},    {"32(R)", "32"},
    {"321", "32"},    {"312", "32"},    {"3m(H)", "3m"},    {"3m(R)", "3m"},    {"3m1", "3m"},
    {"31m", "3m"},    {"-3m H", "-3m"}, {"-3m R", "-3m"},   {"-3m1", "-3m"},    {"-31m", "-3m"},
    {"6", "6"},       {"-6", "-6"},     {"6/m", "6/m"},     {"622", "622"},     {"6mm", "6mm"},
    {"-6m2", "-62m"}, {"-62m", "-62m"}, {"6/mmm", "6/mmm"}, {"23", "23"},       {"m-3", "m-3"},
    {"432", "432"},   {"-43m", "-43m"}, {"m-3m", "m-3m"}};

bool hasRotation(const gemmi::GroupOps& ops, const char* triplet) {
  return ops.find_by_rotation(gemmi::parse_triplet(triplet).rot) != nullptr;
}

// The axis (0 a, 1 b, 2 c) of a twofold rotation or of a mirror's normal, -1 for none along
// a basis vector: the proper part of the operation is then diagonal with +1 at that axis.
int basisAxisOfTwofold(const gemmi::GroupOps& ops) {
  for (const gemmi::Op& op : ops.sym_ops) {
    if (std::abs(op.rot_type()) != 2) continue;
    const gemmi::Op::Rot proper = op.det_rot() > 0 ? op.rot : op.negated_rot();
    for (int i = 0; i < 3; ++i)
      if (proper[i][i] == gemmi::Op::DEN && proper[(i + 1) % 3][(i + 1) % 3] == -gemmi::Op::DEN)
        return i;
  }
  return -1;
}

// A record of row g and lattice code latt, with a cell that the record checks accept for g.
InputRecord recordFor(int g, int latt) {
  float cell[6] = {5, 6, 7, 80, 85, 95};
  auto set = [&](std::initializer_list<float> v) { std::copy(v.begin(), v.end(), cell); };
  if (g == 3 || g == 6 || g == 9) set({5, 6, 7, 90, 100, 90});
  if (g == 4 || g == 7 || g == 10) set({5, 6, 7, 90, 90, 100});
  if (g == 5 || g == 8 || g == 11) set({5, 6, 7, 100, 90, 90});
  if (g >= 12 && g <= 16) set({5, 6, 7, 90, 90, 90});
  if (g >= 17 && g <= 24) set({5, 5, 7, 90, 90, 90});
  if (g >= 25 && g <= 48) set({5, 5, 7, 90, 90, 120});
  if (g == 26 || g == 28 || g == 30 || g == 34 || g == 38) set({5, 5, 5, 80, 80, 80});
  if (g >= 49) set({5, 5, 5, 90, 90, 90});
  InputRecord r;
  r.igroup = g;
  r.latt = latt;
  r.a = cell[0], r.b = cell[1], r.c = cell[2];
  r.alpha = cell[3], r.beta = cell[4], r.gamma = cell[5];
  const int idx[6] = {0, 1, 0, 1, 0, 1};
  std::copy(idx, idx + 6, r.idx);
  r.nmax = 20;
  r.omega2 = 6;
  r.tollin = 0.5f;
  return r;
}

TEST(CifSetting, EverySpaceGroupOfTheTablesMapsToARowOfItsClassAndOrientation) {
  int mapped = 0, refused = 0;
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main) {
    SCOPED_TRACE(sg.xhm());
    const gemmi::GroupOps ops = sg.operations();
    const auto result = settingOf(ops);
    const char centring = ops.find_centering();
    if (centring == 'H' || centring == 'S') {  // no lattice code exists for these centrings
      EXPECT_TRUE(std::holds_alternative<CifFailure>(result));
      ++refused;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Setting>(result)) << std::get<CifFailure>(result).message;
    const Setting& s = std::get<Setting>(result);
    ++mapped;
    const std::string row = trimmed(pointGroup(s.igroup).sym);
    EXPECT_EQ(kClassOfRow.at(row), sg.point_group_hm()) << row;

    // The lattice code of the centring letter; rhombohedral axes are primitive and get 3.
    const std::map<char, int> kCode = {{'P', 1}, {'I', 2}, {'F', 4}, {'A', 5}, {'B', 6}, {'C', 7}};
    const int expectedLatt = sg.hm[0] == 'R' ? 3 : kCode.at(sg.hm[0]);
    EXPECT_EQ(s.latt, expectedLatt);
    const bool rhombohedralAxes = sg.ext == 'R';
    EXPECT_EQ(rhombohedralAxes, s.igroup == 26 || s.igroup == 28 || s.igroup == 30 ||
                                    s.igroup == 34 || s.igroup == 38);

    // Orientation from the operations themselves.
    const int axis = basisAxisOfTwofold(ops);
    if (s.igroup >= 3 && s.igroup <= 11) {
      const int unique[] = {1, 2, 0};  // rows 3, 4, 5 (and 6.., 9..): unique axis b, c, a
      EXPECT_EQ(axis, unique[(s.igroup - 3) % 3]);
    }
    if (row == "mm2" || row == "m2m" || row == "2mm") {
      // The twofold axis lies along the basis vector left out by the two mirrors: check that
      // the rotation about it is present.
      const char* twofold[] = {"x,-y,-z", "-x,y,-z", "-x,-y,z"};
      const int along = row == "2mm" ? 0 : row == "m2m" ? 1 : 2;
      EXPECT_TRUE(hasRotation(ops, twofold[along]));
    }
    // Twofold axis along a for -42m (along a+b for -4m2), along a for 321 and
    // 32(H) (along a-b for 312);
    // the mirror -y,-x,z for 3m1 and -6m2 (y,x,z for 31m and -62m).
    if (row == "-42m" || row == "-4m2") {
      EXPECT_EQ(hasRotation(ops, "x,-y,-z"), row == "-42m");
    }
    if (row == "321" || row == "312" || row == "32(H)") {
      EXPECT_EQ(hasRotation(ops, "x-y,-y,-z"), row != "312");
    }
    if (row == "3m1" || row == "31m" || row == "3m(H)" || row == "-3m1" || row == "-31m" ||
        row == "-3m H") {
      EXPECT_EQ(hasRotation(ops, "-y,-x,z"), row != "31m" && row != "-31m");
    }
    if (row == "-6m2" || row == "-62m") {
      EXPECT_EQ(hasRotation(ops, "-y,-x,z"), row == "-6m2");
    }

    const InputRecord rec = recordFor(s.igroup, s.latt);
    RunParams run;
    setUpRecord(rec, run);
    EXPECT_FALSE(checkRecord(rec, run).has_value()) << checkRecord(rec, run)->message;
  }
  EXPECT_GT(mapped, 500);
  EXPECT_LT(refused, 10);
}

// The examples of settings of the Hermann-Mauguin symbol, and the symbols with screw axes,
// glides, origin choices and axes suffixes.
TEST(CifSetting, PointGroupSymbolOfAHermannMauguinSymbolKeepsItsSetting) {
  const std::pair<const char*, const char*> kCases[] = {
      {"C 1 2/m 1", "12/m1"},    {"B 1 1 2/m", "112/m"}, {"P n 21 a", "m2m"},
      {"I -4 2 d", "-42m"},      {"P 32 2 1", "321"},    {"R -3 c:H", "-3m"},
      {"P -6 2 m", "-62m"},      {"P 1", "1"},           {"P -1", "-1"},
      {"P 21/n 1 1", "2/m11"},   {"A 1 1 2/m", "112/m"}, {"I 41/a m d:2", "4/mmm"},
      {"P 42/n b c:1", "4/mmm"}, {"F d -3 m:2", "m-3m"}, {"P a -3", "m-3"},
      {"P 63/m c m", "6/mmm"},   {"P -6 c 2", "-6m2"},   {"P 31 1 2", "312"},
      {"P 3 1 c", "31m"},        {"I -4 3 d", "-43m"},   {"P 43 3 2", "432"}};
  for (const auto& [hm, symbol] : kCases) EXPECT_EQ(pointGroupSymbol(hm), symbol) << hm;
}

// The examples above as whole files: the symbol alone, in a cell of its setting.
TEST(CifSetting, HermannMauguinExamplesGiveTheirRows) {
  struct Case {
    const char* hm;
    const char* cell;  // a b c alpha beta gamma
    int igroup, latt;
  };
  const Case kCases[] = {
      {"C 1 2/m 1", "5 6 7 90 100 90", 9, 7}, {"B 1 1 2/m", "5 6 7 90 90 100", 10, 6},
      {"P n 21 a", "5 6 7 90 90 90", 14, 1},  {"I -4 2 d", "5 5 7 90 90 90", 22, 2},
      {"P 32 2 1", "5 5 7 90 90 120", 31, 1}, {"R -3 c", "5 5 7 90 90 120", 37, 3},
      {"P -6 2 m", "5 5 7 90 90 120", 47, 1}, {"R 3", "5 5 5 80 80 80", 26, 3},
      {"R 3", "5 5 7 90 90 120", 25, 3},      {"P 3", "5 5 7 90 90 120", 25, 1},
      {"R -3 m:R", "5 5 5 80 80 80", 38, 3},  {"R 3 2:R", "5 5 5 80 80 80", 30, 3}};
  const char* const kItems[] = {"length_a",    "length_b",   "length_c",
                                "angle_alpha", "angle_beta", "angle_gamma"};
  for (const Case& k : kCases) {
    std::string text = "data_x\n_space_group_name_H-M_alt '" + std::string(k.hm) + "'\n";
    std::istringstream cell(k.cell);
    for (const char* item : kItems) {
      std::string v;
      cell >> v;
      text += std::string("_cell_") + item + " " + v + "\n";
    }
    const ImportResult r = importCif(text, "x.cif", {});
    ASSERT_TRUE(std::holds_alternative<CifImport>(r))
        << k.hm << ": " << std::get<CifFailure>(r).message;
    EXPECT_EQ(std::get<CifImport>(r).record.igroup, k.igroup) << k.hm;
    EXPECT_EQ(std::get<CifImport>(r).record.latt, k.latt) << k.hm;
  }
}

// Standard uncertainties in units of the last digit, with exponents.
TEST(CifSetting, StandardUncertaintyOfACifNumber) {
  EXPECT_DOUBLE_EQ(standardUncertainty("5.476(3)"), 0.003);
  EXPECT_DOUBLE_EQ(standardUncertainty("17.0610(11)"), 0.0011);
  EXPECT_DOUBLE_EQ(standardUncertainty("90"), 0);
  EXPECT_DOUBLE_EQ(standardUncertainty("116(2)"), 2);
  EXPECT_DOUBLE_EQ(standardUncertainty("1.5e2(3)"), 30);
  EXPECT_DOUBLE_EQ(standardUncertainty("5.4()"), 0);
}

// Cell values within the tolerance are set exactly; beyond it, an error names the value.
TEST(CifSetting, ConstrainedCellValuesWithinTheirUncertainty) {
  auto cellOf = [](std::array<double, 6> v, std::array<double, 6> su) {
    CifCell c;
    for (int i = 0; i < 6; ++i) c[i] = CellValue{v[i], su[i], "t"};
    return c;
  };
  // Cubic: b and c within the combined uncertainty of a; an angle 1e-4 relative without one.
  const auto cubic = constrainCell(
      cellOf({5.000, 5.002, 4.999, 90.005, 90, 89.9995}, {0.001, 0.002, 0, 0, 0, 0}), 53);
  ASSERT_TRUE(std::holds_alternative<ConstrainedCell>(cubic));
  const std::array<double, 6> exact = {5, 5, 5, 90, 90, 90};
  EXPECT_EQ(std::get<ConstrainedCell>(cubic).values, exact);
  EXPECT_EQ(std::get<ConstrainedCell>(cubic).notes.size(), 4u);
  // 5.003 is beyond hypot(0.001, 0.002) of 5.
  const auto far =
      constrainCell(cellOf({5.000, 5.003, 5, 90, 90, 90}, {0.001, 0.002, 0, 0, 0, 0}), 53);
  ASSERT_TRUE(std::holds_alternative<CifFailure>(far));
  EXPECT_NE(std::get<CifFailure>(far).message.find("b = 5.003"), std::string::npos);
  // Rhombohedral axes: the angles equal to alpha, not to 90.
  const auto rhombo =
      constrainCell(cellOf({6, 6, 6, 46.08, 46.081, 46.08}, {0, 0, 0, 0.002, 0.002, 0}), 38);
  ASSERT_TRUE(std::holds_alternative<ConstrainedCell>(rhombo));
  EXPECT_EQ(std::get<ConstrainedCell>(rhombo).values[4], 46.08);
  // Triclinic: nothing is constrained.
  const auto tri = constrainCell(cellOf({5, 5.0001, 5, 90.001, 90, 90}, {}), 2);
  EXPECT_EQ(std::get<ConstrainedCell>(tri).values[1], 5.0001);
  EXPECT_TRUE(std::get<ConstrainedCell>(tri).notes.empty());
}

}  // namespace
}  // namespace dravo::cif
