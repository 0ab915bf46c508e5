// The stages of the CIF import, each on one subject: the symmetry of a block, the setting it
// describes in the engine's codes, and the cell with the constraints of the point group.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gemmi/cifdoc.hpp>    // for cif::Block
#include <gemmi/symmetry.hpp>  // for GroupOps, SpaceGroup

#include "cif/cif_import.h"

namespace dravo::cif {

// ---- Symmetry of a block (cif_symmetry.cpp) ---------------------------------------------------

struct SymmetryRead {
  gemmi::GroupOps ops;             // the space group's operations, centring vectors apart
  std::string source;              // the tag the operations come from
  std::vector<std::string> notes;  // sources that disagree or could not be used
};

// The symmetry of a block, from the most trusted source given: the operations, the Hall
// symbol, the Hermann-Mauguin symbol, the space-group number (standard setting). The cell
// angles choose between the hexagonal and the rhombohedral axes of an R group named without
// them.
// With `trust`, that source alone gives the symmetry and the others are notes.
std::variant<SymmetryRead, CifFailure> readSymmetry(gemmi::cif::Block& block, double alpha,
                                                    double gamma,
                                                    std::optional<SymmetrySource> trust);

// ---- Setting in the engine's codes (cif_setting.cpp) -----------------------------------------

struct Setting {
  int igroup = 0;           // point-group row 1..53
  int latt = 0;             // lattice code 1..8
  std::string description;  // "C 1 2/m 1 (No. 12), unique axis b -> point group 12 (12/m1), ..."
};

// The point-group row and the lattice code of a space group given by its operations.
std::variant<Setting, CifFailure> settingOf(const gemmi::GroupOps& ops);

// What a space group is, whatever its setting: its point group ("m-3m") and the type of its
// lattice ("cF", "mS", "hR"); nullopt for operations whose rotations are in no table entry.
struct Classification {
  std::string pointGroup;
  std::string lattice;
  bool operator==(const Classification& o) const {
    return pointGroup == o.pointGroup && lattice == o.lattice;
  }
};
std::optional<Classification> classify(const gemmi::GroupOps& ops);

// The table entry of a space group given by its operations, also in the reverse setting of an
// R group (by the turn about c that makes it obverse); null for a setting not in the tables
// (another origin, say).
const gemmi::SpaceGroup* tableEntryOf(const gemmi::GroupOps& ops);

// The point-group symbol of a Hermann-Mauguin symbol in the same setting, without blanks:
// "C 1 2/m 1" -> "12/m1", "P n 21 a" -> "m2m", "I 41/a m d:2" -> "4/mmm".
std::string pointGroupSymbol(const std::string& hm);

// ---- Cell (cif_cell.cpp) -------------------------------------------------------------------

// One cell value as the file gives it.
struct CellValue {
  double value = 0;
  double su = 0;    // standard uncertainty, 0 when the file gives none
  std::string tag;  // the tag it was read from (or, when not given, the CIF 1.1 tag)
  bool given = true;  // false: an angle the file leaves out, the dictionary's 90 degrees
};

// a, b, c (Angstrom), alpha, beta, gamma (degrees).
using CifCell = std::array<CellValue, 6>;

std::variant<CifCell, CifFailure> readCell(gemmi::cif::Block& block);

struct ConstrainedCell {
  std::array<double, 6> values{};
  std::vector<std::string> notes;  // values set to what the point group requires
};

// The cell with the values that point-group row `igroup` constrains set exactly, when the file
// gives them within their standard uncertainty (1e-4 relative where it gives none).
std::variant<ConstrainedCell, CifFailure> constrainCell(const CifCell& cell, int igroup);

// The standard uncertainty of a CIF number "5.476(3)" (0.003), 0 when it has none.
double standardUncertainty(const std::string& number);

}  // namespace dravo::cif
