// Every test CIF of data/ against the record it must give: point-group row, lattice code and
// cell written out by hand from the space group's setting; the record passes the record checks
// and the INPUT.IN text reads back to the same values with the engine's reader.
#include <gemmi/symmetry.hpp>
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "cif/cif_import.h"
#include "engine_runner.h"

namespace dravo::cif {
namespace {

struct ValidCase {
  const char* file;
  const char* block;  // "" for the file's own choice
  int igroup, latt;
  float a, b, c, alpha, beta, gamma;
  const char* title;
  const char* note;  // a fragment of the notes, "" for none
  const char* trust = "";  // --symmetry-from, "" for none
};

// The cells as the files give them, constrained values set exactly.
const ValidCase kValid[] = {
    // triclinic
    {"albite_c-1_operations.cif", "", 2, 7, 8.142f, 12.785f, 7.159f, 94.19f, 116.61f, 87.68f,
     "Low albite", ""},
    {"kyanite_number_only.cif", "", 2, 1, 7.1262f, 7.852f, 5.5724f, 89.99f, 101.11f, 106.03f,
     "Al2 O5 Si", ""},
    // monoclinic, unique axis b, c and a, with centrings C, A, B
    {"gypsum_c2c_old_operations.cif", "", 9, 7, 6.284f, 15.2f, 6.523f, 90, 127.41f, 90, "Gypsum",
     ""},
    {"dickite_c1c1.cif", "", 6, 7, 5.15f, 8.94f, 14.424f, 90, 96.73f, 90, "Dickite", ""},
    {"orthoclase_a112m.cif", "", 10, 5, 7.2099f, 8.5632f, 12.963f, 90, 90, 116.01f,
     "Orthoclase, unique axis c", ""},
    {"orthoclase_b112m.cif", "", 10, 6, 8.5632f, 7.2099f, 12.963f, 90, 90, 116.01f,
     "Orthoclase, unique axis c", ""},
    {"monazite_p21n11.cif", "", 11, 1, 7.02f, 6.47f, 6.79f, 103.6f, 90, 90,
     "Monazite, unique axis a", ""},
    // sources that disagree: in the translations only, a note; on the lattice, the source the
    // user trusts
    {"gypsum_disagreeing_translations.cif", "", 9, 7, 6.284f, 15.2f, 6.523f, 90, 127.41f, 90,
     "Gypsum", "_space_group_IT_number '12' disagrees with the 8 operations"},
    {"broken/gypsum_disagreeing_symbols.cif", "", 9, 7, 6.284f, 15.2f, 6.523f, 90, 127.41f, 90,
     "Gypsum",
     "_space_group_name_H-M_alt 'P 1 2/m 1' disagrees with the 8 operations of "
     "_space_group_symop_operation_xyz (point group 2/m, lattice mP against point group 2/m, "
     "lattice mS); the latter is used, as --symmetry-from operations says",
     "operations"},
    {"broken/gypsum_disagreeing_symbols.cif", "", 9, 1, 6.284f, 15.2f, 6.523f, 90, 127.41f, 90,
     "Gypsum", "the latter is used, as --symmetry-from hm says", "hm"},
    // orthorhombic: 222, the three orientations of mm2, mmm with P and F
    {"epsomite_p212121.cif", "", 12, 1, 11.86f, 11.99f, 6.858f, 90, 90, 90, "Epsomite", ""},
    {"hemimorphite_imm2.cif", "", 13, 2, 8.37f, 10.719f, 5.12f, 90, 90, 90, "Hemimorphite", ""},
    {"bertrandite_cmc21_hall.cif", "", 13, 7, 8.7158f, 15.268f, 4.5638f, 90, 90, 90, "Bertrandite",
     ""},
    {"enargite_pm21n.cif", "", 14, 1, 7.407f, 6.154f, 6.436f, 90, 90, 90, "Enargite, polar axis b",
     ""},
    {"hemimorphite_i2mm.cif", "", 15, 2, 5.12f, 8.37f, 10.719f, 90, 90, 90,
     "Hemimorphite, polar axis a", ""},
    {"chrysoberyl_pnma_operations.cif", "", 16, 1, 9.407f, 5.4781f, 4.4285f, 90, 90, 90,
     "Chrysoberyl", ""},
    {"sulfur_fddd.cif", "", 16, 4, 10.4646f, 12.866f, 24.486f, 90, 90, 90, "Sulfur (alpha)", ""},
    // tetragonal: 4/m, -42m and -4m2, 4/mmm (near-constrained values set exactly)
    {"scheelite_i41a.cif", "", 19, 2, 5.2429f, 5.2429f, 11.3737f, 90, 90, 90, "Scheelite", ""},
    {"chalcopyrite_i-42d.cif", "", 22, 2, 5.289f, 5.289f, 10.423f, 90, 90, 90, "Chalcopyrite", ""},
    {"chalcopyrite_f-4d2_operations.cif", "", 23, 4, 7.4798f, 7.4798f, 10.423f, 90, 90, 90,
     "Chalcopyrite, F-centred cell", ""},
    {"zircon_hall_old_tag.cif", "", 24, 2, 6.607f, 6.607f, 5.982f, 90, 90, 90, "Zircon", ""},
    {"rutile_near_constrained.cif", "", 24, 1, 4.5937f, 4.5937f, 2.9587f, 90, 90, 90, "Rutile",
     "b = 4.5938 set to a = 4.5937"},
    // trigonal: P rows 321/312, 3m1/31m, -3m1/-31m; R obverse, reverse, rhombohedral axes
    {"quartz_p3221.cif", "", 31, 1, 4.9134f, 4.9134f, 5.4052f, 90, 90, 120, "Quartz", ""},
    {"quartz_p3221_generators.cif", "", 31, 1, 4.9134f, 4.9134f, 5.4052f, 90, 90, 120, "Quartz",
     "the 3 operations of _symmetry_equiv_pos_as_xyz are completed to the group they generate, "
     "of 6 operations"},
    {"p3112_test.cif", "", 32, 1, 5, 5, 12, 90, 90, 120, "Test cell, P 31 1 2", ""},
    {"p3m1_test.cif", "", 35, 1, 4.2f, 4.2f, 6.8f, 90, 90, 120, "Test cell, P 3 m 1", ""},
    {"ettringite_p31c.cif", "", 36, 1, 11.229f, 11.229f, 21.478f, 90, 90, 120, "Ettringite", ""},
    {"brucite_p-3m1_ddl2.cif", "", 39, 1, 3.142f, 3.142f, 4.766f, 90, 90, 120, "Brucite", ""},
    {"p-31m_number_only.cif", "", 40, 1, 5, 5, 4.7f, 90, 90, 120, "test", ""},
    {"dolomite_r-3.cif", "", 27, 3, 4.8069f, 4.8069f, 16.0034f, 90, 90, 120, "Dolomite", ""},
    {"huntite_r32.cif", "", 29, 3, 9.505f, 9.505f, 7.821f, 90, 90, 120, "Huntite", ""},
    {"dravite_r3m.cif", "", 33, 3, 15.942f, 15.942f, 7.224f, 90, 90, 120, "Dravite", ""},
    {"calcite_r-3c_hexagonal.cif", "", 37, 3, 4.9896f, 4.9896f, 17.061f, 90, 90, 120, "Calcite",
     ""},
    {"calcite_r-3c_reverse_operations.cif", "", 37, 8, 4.9896f, 4.9896f, 17.061f, 90, 90, 120,
     "Calcite, reverse setting", ""},
    {"ilmenite_number_rhombohedral.cif", "", 28, 3, 5.5394f, 5.5394f, 5.5394f, 54.68f, 54.68f,
     54.68f, "Ilmenite", ""},
    {"dravite_r3m_rhombohedral_hall.cif", "", 34, 3, 9.5139f, 9.5139f, 9.5139f, 113.82f, 113.82f,
     113.82f, "Dravite, rhombohedral axes", ""},
    {"calcite_r-3c_rhombohedral.cif", "", 38, 3, 6.375f, 6.375f, 6.375f, 46.08f, 46.08f, 46.08f,
     "Calcite, rhombohedral axes", ""},
    // hexagonal: 6, 6/m, 622, 6mm, -6m2, -62m, 6/mmm (gamma within 1e-4 of 120 set exactly)
    {"nepheline_p63.cif", "", 41, 1, 10.01f, 10.01f, 8.405f, 90, 90, 120, "Nepheline", ""},
    {"fluorapatite_p63m.cif", "", 43, 1, 9.3973f, 9.3973f, 6.8782f, 90, 90, 120, "Fluorapatite",
     ""},
    {"highquartz_p6222.cif", "", 44, 1, 4.999f, 4.999f, 5.457f, 90, 90, 120, "High quartz", ""},
    {"zincite_p63mc.cif", "", 45, 1, 3.2498f, 3.2498f, 5.2066f, 90, 90, 120, "Zincite", ""},
    {"benitoite_p-6c2.cif", "", 46, 1, 6.641f, 6.641f, 9.7597f, 90, 90, 120, "Benitoite", ""},
    {"barringerite_p-62m.cif", "", 47, 1, 5.865f, 5.865f, 3.456f, 90, 90, 120, "Barringerite", ""},
    {"beryl_p6mcc.cif", "", 48, 1, 9.21f, 9.21f, 9.19f, 90, 90, 120, "Beryl",
     "gamma = 120.003 set to 120"},
    // cubic: 23, m-3, -43m, m-3m with P, I, F
    {"ullmannite_p213.cif", "", 49, 1, 5.93f, 5.93f, 5.93f, 90, 90, 90, "Ullmannite", ""},
    {"pyrite_pa-3.cif", "", 50, 1, 5.417f, 5.417f, 5.417f, 90, 90, 90, "Pyrite", ""},
    {"sphalerite_f-43m.cif", "", 52, 4, 5.4093f, 5.4093f, 5.4093f, 90, 90, 90, "Sphalerite", ""},
    {"grossular_ia-3d.cif", "", 53, 2, 11.851f, 11.851f, 11.851f, 90, 90, 90, "Grossular", ""},
    {"halite_number_only.cif", "", 53, 4, 5.6402f, 5.6402f, 5.6402f, 90, 90, 90, "Halite", ""},
    {"broken/halite_cut_loop.cif", "", 53, 4, 5.6402f, 5.6402f, 5.6402f, 90, 90, 90, "Halite",
     "as --symmetry-from number says", "number"},
    // older symbols without the bar of -3, a cell without its angles (90 degrees)
    {"perovskite_old_symbol_pm3m.cif", "", 53, 1, 3.905f, 3.905f, 3.905f, 90, 90, 90,
     "Perovskite, cubic", "the Hermann-Mauguin symbol 'P m 3 m' is read as 'P m -3 m'"},
    {"spinel_old_symbol_fd3m.cif", "", 53, 4, 8.0832f, 8.0832f, 8.0832f, 90, 90, 90, "Spinel",
     "the Hermann-Mauguin symbol 'Fd3m' is read as 'Fd-3m'"},
    {"halite_no_angles.cif", "", 53, 4, 5.6402f, 5.6402f, 5.6402f, 90, 90, 90, "Halite",
     "_cell_angle_beta is not given: 90 degrees, the CIF dictionary's default"},
    // blocks: the one structure beside a publication block; a block chosen by name
    {"publication_and_structure.cif", "", 50, 1, 5.417f, 5.417f, 5.417f, 90, 90, 90, "Pyrite", ""},
    {"two_structures.cif", "sylvite", 53, 4, 6.2931f, 6.2931f, 6.2931f, 90, 90, 90, "Sylvite", ""},
};

std::string dataPath(const std::string& file) { return std::string(DRAVO_TEST_DATA) + "/" + file; }

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + '\n';
  return s;
}

class ValidCif : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidCif, GivesTheExpectedRecordThatPassesTheChecks) {
  const ValidCase& k = GetParam();
  ImportRequest request;
  request.block = k.block;
  if (*k.trust) request.symmetryFrom = symmetrySourceNamed(k.trust);
  const ImportResult result = importCifFile(dataPath(k.file), request);
  ASSERT_TRUE(std::holds_alternative<CifImport>(result)) << std::get<CifFailure>(result).message;
  const CifImport& imp = std::get<CifImport>(result);
  const InputRecord& r = imp.record;
  EXPECT_EQ(r.igroup, k.igroup) << imp.spaceGroup;
  EXPECT_EQ(r.latt, k.latt) << imp.spaceGroup;
  EXPECT_EQ(r.a, k.a);
  EXPECT_EQ(r.b, k.b);
  EXPECT_EQ(r.c, k.c);
  EXPECT_EQ(r.alpha, k.alpha);
  EXPECT_EQ(r.beta, k.beta);
  EXPECT_EQ(r.gamma, k.gamma);
  EXPECT_EQ(imp.title, k.title);
  // The defaults of the rest of the record: planes, 0:1 for every index, NMAX 20, 0 to 6
  // degrees, 0.5 Angstrom.
  EXPECT_EQ(r.ikind, 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.idx[i], i % 2);
  EXPECT_EQ(r.nmax, 20);
  EXPECT_EQ(r.omega1, 0.f);
  EXPECT_EQ(r.omega2, 6.f);
  EXPECT_EQ(r.tollin, 0.5f);
  if (*k.note)
    EXPECT_TRUE(test::contains(joined(imp.notes), k.note)) << joined(imp.notes);
  else
    EXPECT_TRUE(imp.notes.empty()) << joined(imp.notes);
  EXPECT_TRUE(test::contains(imp.spaceGroup, "-> point group " + std::to_string(k.igroup) + " ("))
      << imp.spaceGroup;

  RunParams run;
  setUpRecord(r, run);
  EXPECT_FALSE(checkRecord(r, run).has_value()) << checkRecord(r, run)->message;

  // The text reads back, with the engine's reader, to the title and to every value.
  std::istringstream text(inputText(imp));
  InputReader reader(text);
  std::string title;
  InputRecord back;
  ASSERT_TRUE(reader.readTitle(title));
  ASSERT_TRUE(reader.readRecord(back));
  EXPECT_EQ(title, imp.title + std::string(80 - imp.title.size(), ' '));
  EXPECT_EQ(back.igroup, r.igroup);
  EXPECT_EQ(back.latt, r.latt);
  EXPECT_EQ(back.ikind, r.ikind);
  for (auto [x, y] : {std::pair{back.a, r.a},
                      {back.b, r.b},
                      {back.c, r.c},
                      {back.alpha, r.alpha},
                      {back.beta, r.beta},
                      {back.gamma, r.gamma},
                      {back.omega1, r.omega1},
                      {back.omega2, r.omega2},
                      {back.tollin, r.tollin}})
    EXPECT_EQ(x, y);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back.idx[i], r.idx[i]);
  EXPECT_EQ(back.nmax, r.nmax);
  EXPECT_FALSE(reader.readRecord(back)) << "one record only";
}

// A test name from the file name: letters and digits kept, the rest '_', the case number after.
template <typename Info>
std::string caseName(const Info& info) {
  std::string name = info.param.file;
  name = name.substr(0, name.find('.'));
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(DataFiles, ValidCif, ::testing::ValuesIn(kValid),
                         [](const auto& info) { return caseName(info); });

struct BrokenCase {
  const char* file;
  const char* block;
  const char* message;  // a fragment of the message
};

const BrokenCase kBroken[] = {
    {"broken/no_cell.cif", "", "no cell: _cell_length_c is missing"},
    {"broken/no_symmetry.cif", "", "no symmetry"},
    // the place where the parser stopped, the file named by the caller
    {"broken/parse_error.cif", "", "cannot parse the CIF: line 5, column"},
    // sources that disagree on the point group or the lattice
    {"broken/halite_cut_loop.cif", "",
     "the symmetry sources disagree: the 15 operations of _space_group_symop_operation_xyz: "
     "point group 23, lattice cF; _space_group_name_H-M_alt 'F m -3 m': point group m-3m, "
     "lattice cF; --symmetry-from operations|hall|hm|number says which to trust"},
    {"broken/gypsum_disagreeing_symbols.cif", "",
     "point group 2/m, lattice mS; _space_group_name_H-M_alt 'P 1 2/m 1': point group 2/m, "
     "lattice mP"},
    {"broken/no_angle_no_length.cif", "", "no cell: _cell_length_b is missing"},
    {"broken/unknown_setting.cif", "", "has no point-group row"},
    {"broken/hexagonal_h_centring.cif", "", "(H-centring) are none of P, I, F, A, B, C or R"},
    {"broken/tetragonal_b_beyond_uncertainty.cif", "",
     "b = 5.01 differs from a = 5 beyond its uncertainty"},
    {"broken/hexagonal_gamma_90.cif", "", "gamma = 90 differs from the 120 degrees"},
    {"broken/unreadable_operation.cif", "", "the operation '-x,-y' cannot be read"},
    {"broken/unknown_symbol.cif", "", "the Hermann-Mauguin symbol 'P 7 2 2' is not known"},
    {"broken/empty.cif", "", "no data block"},
    {"broken/cell_without_volume.cif", "", "the cell cannot be used"},
    {"broken/missing_file.cif", "", "cannot be opened: No such file or directory"},
    {"two_structures.cif", "", "several data blocks hold a cell (halite, sylvite)"},
    {"two_structures.cif", "gypsum", "no data block 'gypsum'; the blocks are: halite, sylvite"},
};

class BrokenCif : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCif, FailsWithAMessageNamingTheFault) {
  const BrokenCase& k = GetParam();
  ImportRequest request;
  request.block = k.block;
  const ImportResult result = importCifFile(dataPath(k.file), request);
  ASSERT_TRUE(std::holds_alternative<CifFailure>(result)) << inputText(std::get<CifImport>(result));
  const std::string& message = std::get<CifFailure>(result).message;
  EXPECT_TRUE(test::contains(message, k.message)) << message;
  EXPECT_FALSE(test::contains(message, dataPath(k.file))) << "the callers name the file";
}

INSTANTIATE_TEST_SUITE_P(DataFiles, BrokenCif, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return caseName(info); });

// Texts that no crystallographer writes: each gives a message, none a crash or a hang.
TEST(CifHostile, TextsGiveAMessage) {
  const std::string cell =
      "_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n";
  const std::string ops = "loop_\n_space_group_symop_operation_xyz\n";
  std::string noise;
  unsigned state = 12345;  // a fixed linear congruential sequence of bytes
  for (int i = 0; i < 4000; ++i)
    noise += static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  const std::pair<std::string, const char*> kCases[] = {
      {noise, "cannot parse the CIF"},
      {std::string("data_x\n_cell_length_a 5\0\n", 25), "cannot parse the CIF"},
      {"data_x\n" + cell + ops + "x,y,z\nx+y,y,z\n", "'x+y,y,z' is not a crystallographic"},
      {"data_x\n" + cell + ops + "x,y,z\n-y,x,z\n-y,x-y,z\n", "do not form a finite group"},
      {"data_x\n" + cell + ops + "x,y,z\nx+1/5,y,z\n", "'x+1/5,y,z' cannot be read"},
      {"data_x\n" + cell + ops + "x,y,z\nx,y,z+1/3\n", "centring vectors"},
      {"data_x\n_cell_length_a 1e400\n", "'1e400' is not a cell length"},
      {"data_x\n" + cell + "_cell_angle_delta 3\n_space_group_IT_number 231\n",
       "'231' is not a number from 1 to 230"},
      {"data_x\n" + cell + "_space_group_name_Hall 'Q 9'\n_space_group_IT_number 0.5\n",
       "the Hall symbol 'Q 9' cannot be read"},
      {"data_x\n" + std::string(100000, 'y') + " 1\n", "cannot parse the CIF"},
      // Numbers that overflow gemmi's reading, a change of basis to a 24^3 times smaller cell.
      {"data_x\n" + cell + ops + "x,y,z\ny,-x,-z9223372036854775807\n",
       "a number of more than three digits"},
      {"data_x\n" + cell + "_space_group_name_Hall 'P 1 (x/24,y/24,z/24)'\n",
       "has a change of basis to a smaller cell"},
      {"data_x\n" + cell + "_space_group_name_Hall 'P 6 4x'\n",
       "does not describe a crystallographic group"},
      // Screw subscripts on a diagonal axis, given or implied, and on a one-fold axis.
      {"data_x\n" + cell + "_space_group_name_Hall 'P 3*1 -2'\n", "a screw subscript"},
      {"data_x\n" + cell + "_space_group_name_Hall 'P 3* -24'\n", "a screw subscript"},
      {"data_x\n" + cell + "_space_group_name_Hall \"-I 2bd'2\"\n", "a screw subscript"},
      {"data_x\n" + cell + "_space_group_name_Hall 'P 2_12'\n", "a screw subscript"},
  };
  for (const auto& [text, message] : kCases) {
    const ImportResult r = importCif(text, "h.cif", {});
    ASSERT_TRUE(std::holds_alternative<CifFailure>(r)) << message;
    EXPECT_TRUE(test::contains(std::get<CifFailure>(r).message, message))
        << std::get<CifFailure>(r).message;
  }
}

// No Hall symbol of the space-group table is taken for one with a misplaced screw subscript.
TEST(CifHostile, EveryTabulatedHallSymbolPassesTheScrewCheck) {
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main) {
    const std::string text = "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                             "_space_group_name_Hall '" + std::string(sg.hall) + "'\n";
    const ImportResult r = importCif(text, "h.cif", {});
    if (const auto* failure = std::get_if<CifFailure>(&r)) {
      EXPECT_FALSE(test::contains(failure->message, "screw subscript")) << sg.hall;
    }
  }
}

TEST(CifTitle, IsOneLineOfAtMostEightyCharactersNotCutInsideACharacter) {
  const std::string cell =
      "_cell_length_a 5.6402\n_cell_length_b 5.6402\n_cell_length_c 5.6402\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
      "_space_group_IT_number 225\n";
  // 78 letters, then "é" (two bytes) at columns 79 and 80 and more after it: the cut keeps it.
  const std::string longName = std::string(78, 'x') + "\xc3\xa9" + "yyy";
  const std::string text = "data_t\n_chemical_name_common\n;\nHalite\n   (rock   salt)\n;\n" + cell;
  const auto a = importCif(text, "t.cif", {});
  ASSERT_TRUE(std::holds_alternative<CifImport>(a));
  EXPECT_EQ(std::get<CifImport>(a).title, "Halite (rock salt)");
  ImportRequest named;
  named.title = longName;
  const auto b = importCif(text, "t.cif", named);
  ASSERT_TRUE(std::holds_alternative<CifImport>(b));
  EXPECT_EQ(std::get<CifImport>(b).title, std::string(78, 'x') + "\xc3\xa9");
  named.title = std::string(79, 'x') + "\xc3\xa9";
  const auto c = importCif(text, "t.cif", named);
  EXPECT_EQ(std::get<CifImport>(c).title, std::string(79, 'x'));
  // Without a name the block name is the title.
  const auto d = importCif("data_rock_salt\n" + cell, "t.cif", {});
  EXPECT_EQ(std::get<CifImport>(d).title, "rock_salt");
}

}  // namespace
}  // namespace dravo::cif
