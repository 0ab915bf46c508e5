// The setting of a space group in the engine's codes: the lattice code from the centring
// vectors and the point-group row from the point group's symbol in the same axes.
#include <optional>

#include "cif/cif_parts.h"
#include "lattice/lattice.h"

namespace dravo::cif {

namespace {

// Lattice code of the centring vectors (gemmi's letters: R is the obverse setting in
// hexagonal axes, T the reverse one; H and S centre other faces and have no code).
std::optional<int> latticeCode(char centring) {
  switch (centring) {
    case 'P': return 1;
    case 'I': return 2;
    case 'R': return 3;
    case 'F': return 4;
    case 'A': return 5;
    case 'B': return 6;
    case 'C': return 7;
    case 'T': return 8;
    default: return std::nullopt;
  }
}

// The first table entry with the same rotation parts. The point-group symbol depends on the
// rotations alone, so this entry names the point group in the file's axes even when the group
// itself (another origin, the reverse setting) is not in the table.
const gemmi::SpaceGroup* entryWithRotations(const gemmi::GroupOps& ops) {
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main)
    if (sg.operations().has_same_rotations(ops)) return &sg;
  return nullptr;
}

std::string trimmed(const char* s) {
  std::string t(s);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The row of a point-group symbol. The trigonal groups have rows by axes and by lattice: in
// rhombohedral axes the (R) rows; in hexagonal axes the rows 32(H), 3m(H), -3m H for an R
// lattice and 321, 3m1, -3m1 for a P lattice (the record checks accept no other pairing). An R
// lattice has its twofold axes and mirror normals along a, b, a+b, so 312, 31m and -31m occur
// with P alone.
std::optional<int> rowOf(const std::string& symbol, bool rhombohedralAxes, int latt) {
  const bool r = latt == 3 || latt == 8;
  struct Trigonal {
    const char* symbol;
    int rhombohedralAxesRow, rLatticeRow, pLatticeRow;  // 0: no such setting
  };
  static constexpr Trigonal kTrigonal[] = {
      {"3", 26, 25, 25}, {"-3", 28, 27, 27},  {"32", 30, 0, 0},  {"3m", 34, 0, 0},
      {"-3m", 38, 0, 0}, {"321", 0, 29, 31},  {"312", 0, 0, 32}, {"3m1", 0, 33, 35},
      {"31m", 0, 0, 36}, {"-3m1", 0, 37, 39}, {"-31m", 0, 0, 40}};
  for (const Trigonal& t : kTrigonal)
    if (symbol == t.symbol) {
      const int row = rhombohedralAxes ? t.rhombohedralAxesRow : r ? t.rLatticeRow : t.pLatticeRow;
      return row != 0 ? std::optional<int>(row) : std::nullopt;
    }
  for (int g = 1; g <= 53; ++g)
    if ((g < 25 || g > 40) && trimmed(pointGroup(g).sym) == symbol) return g;
  return std::nullopt;
}

std::string axesPhrase(int igroup, int latt, bool rhombohedralAxes) {
  if (igroup >= 3 && igroup <= 11) {
    static const char* const kUnique[] = {"b", "c", "a"};
    return std::string(", unique axis ") + kUnique[(igroup - 3) % 3];
  }
  if (rhombohedralAxes) return ", rhombohedral axes";
  if (latt == 3) return ", hexagonal axes, obverse";
  if (latt == 8) return ", hexagonal axes, reverse";
  return "";
}

// The space group's name; the axes of an R group are said apart.
std::string nameOf(const gemmi::GroupOps& ops, const gemmi::SpaceGroup& rotations) {
  const gemmi::SpaceGroup* sg = tableEntryOf(ops);
  if (!sg)
    return std::string("a setting not in the space-group tables, with the rotations of ") +
           rotations.hm;
  const std::string name = (sg->ext == 'H' || sg->ext == 'R') ? std::string(sg->hm) : sg->xhm();
  return name + " (No. " + std::to_string(sg->number) + ")";
}

}  // namespace

const gemmi::SpaceGroup* tableEntryOf(const gemmi::GroupOps& ops) {
  if (const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_ops(ops)) return sg;
  if (ops.find_centering() != 'T') return nullptr;
  gemmi::GroupOps obverse = ops;
  obverse.change_basis_forward(gemmi::parse_triplet("-x,-y,z"));
  return gemmi::find_spacegroup_by_ops(obverse);
}

// The lattice type from the crystal system and the centring: a centring that another cell of
// the same lattice avoids (triclinic C, tetragonal C or F) names the type of that cell.
std::optional<Classification> classify(const gemmi::GroupOps& ops) {
  const gemmi::SpaceGroup* rotations = entryWithRotations(ops);
  if (!rotations) return std::nullopt;
  const char c = ops.find_centering();
  const bool centred = c != 'P';
  std::string type;
  switch (rotations->crystal_system()) {
    case gemmi::CrystalSystem::Triclinic: type = "aP"; break;
    case gemmi::CrystalSystem::Monoclinic: type = centred ? "mS" : "mP"; break;
    case gemmi::CrystalSystem::Orthorhombic:
      type = c == 'I' ? "oI" : c == 'F' ? "oF" : centred ? "oS" : "oP";
      break;
    case gemmi::CrystalSystem::Tetragonal: type = c == 'I' || c == 'F' ? "tI" : "tP"; break;
    case gemmi::CrystalSystem::Trigonal:
    case gemmi::CrystalSystem::Hexagonal:
      type = c == 'R' || c == 'T' || rotations->ext == 'R' ? "hR" : "hP";
      break;
    case gemmi::CrystalSystem::Cubic: type = std::string("c") + c; break;
  }
  return Classification{rotations->point_group_hm(), type};
}

std::string pointGroupSymbol(const std::string& hm) {
  const std::string symbol = hm.substr(0, hm.find(':'));  // origin choice or axes
  std::string out;
  std::size_t pos = symbol.find(' ');  // the lattice letter is not part of the point group
  while (pos != std::string::npos) {
    const std::size_t start = symbol.find_first_not_of(' ', pos);
    if (start == std::string::npos) break;
    pos = symbol.find(' ', start);
    const std::string part = symbol.substr(start, pos == std::string::npos ? pos : pos - start);
    // A screw axis is its rotation (21 -> 2), a glide plane a mirror (a, b, c, n, d, e -> m).
    if (part.find('/') != std::string::npos)
      out += part.substr(0, 1) + "/m";
    else if (part[0] == '-' && part.size() > 1)
      out += part.substr(0, 2);
    else if (part[0] >= '1' && part[0] <= '6')
      out += part[0];
    else
      out += 'm';
  }
  return out;
}

std::variant<Setting, CifFailure> settingOf(const gemmi::GroupOps& ops) {
  const gemmi::SpaceGroup* rotations = entryWithRotations(ops);
  if (!rotations)
    return CifFailure{
        "the symmetry operations put the point group in a setting that has no "
        "point-group row (its axes lie along directions the table does not use)"};
  const char centring = ops.find_centering();
  const std::optional<int> latt = latticeCode(centring);
  if (!latt)
    return CifFailure{std::string("the centring vectors of the space group") +
                      (centring ? std::string(" (") + centring + "-centring)" : "") +
                      " are none of P, I, F, A, B, C or R in hexagonal axes (obverse or reverse)"};
  const bool rhombohedralAxes = rotations->ext == 'R';
  const std::string symbol = pointGroupSymbol(rotations->hm);
  const std::string name = nameOf(ops, *rotations);
  const std::optional<int> igroup = rowOf(symbol, rhombohedralAxes, *latt);
  if (!igroup || (rhombohedralAxes && *latt != 1))
    return CifFailure{"the space group " + name + " (point group " + symbol +
                      ") has no point-group row with lattice " + latticeType(*latt).letter};
  // In rhombohedral axes the cell is primitive; the record gives it lattice code 3, which the
  // record checks require for these rows.
  const int code = rhombohedralAxes ? 3 : *latt;
  Setting s;
  s.igroup = *igroup;
  s.latt = code;
  const char* rSetting = code == 3 ? " obverse" : code == 8 ? " reverse" : "";
  s.description = name + axesPhrase(s.igroup, code, rhombohedralAxes) + " -> point group " +
                  std::to_string(s.igroup) + " (" + trimmed(pointGroup(s.igroup).sym) +
                  "), lattice " + std::to_string(code) + " (" + latticeType(code).letter +
                  rSetting + ")";
  return s;
}

}  // namespace dravo::cif
