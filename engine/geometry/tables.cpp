// Crystallographic reference tables: the 8 lattice types with their centring matrices, the 53
// point-group settings with their holohedry and listed symmetry elements, the twinning-type and
// crystal-family names, and the table listing asked for by a negative third input value.
#include "geometry/geometry.h"

#include <cstddef>

namespace dravo {

namespace {

// Integer matrix written row by row, as crystallography texts print it, stored column by column.
constexpr IMat3 rows(int m11, int m12, int m13, int m21, int m22, int m23, int m31, int m32,
                     int m33) {
  return {m11, m21, m31, m12, m22, m32, m13, m23, m33};
}

// Counts characters before the terminator in a form usable in a constant expression, which
// std::strlen is not guaranteed to be. The text must be non-null and terminated; during constant
// evaluation a null pointer stops the build instead of being read.
constexpr std::size_t length(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// The padded texts are printed with A fields of their full width, so the padding is output.
constexpr const char* BLANK25 = "                         ";

// 1/3 is the float nearest to one third (0x3EAAAAAB).
constexpr float THIRD = 1.0f / 3.0f;

// Indexed by lattice code minus one, so the order is fixed. In each entry the two matrices, each
// times the factor before it, are inverses of each other. For I, the first row (-1 1 1) times the
// first column (0 1 1) gives 2, and the factor 0.5 makes it 1. The columns of the first scaled
// matrix are primitive vectors, (2 1 1)/3 for obverse R, and the determinant of the second is the
// number of nodes per cell: 2 for I, 3 for R, 4 for F. Codes 3 and 8 share the letter R and differ
// in setting text and matrices.
constexpr std::array<LatticeType, 8> LATTYPE = {{
    {'P', BLANK25, 1.0f, rows(1, 0, 0, 0, 1, 0, 0, 0, 1), 1.0f, rows(1, 0, 0, 0, 1, 0, 0, 0, 1)},
    {'I', BLANK25, 0.5f, rows(-1, 1, 1, 1, -1, 1, 1, 1, -1), 1.0f,
     rows(0, 1, 1, 1, 0, 1, 1, 1, 0)},
    {'R', "OBVERSE SETTING          ", THIRD, rows(2, -1, -1, 1, 1, -2, 1, 1, 1), 1.0f,
     rows(1, 0, 1, -1, 1, 1, 0, -1, 1)},
    {'F', BLANK25, 0.5f, rows(0, 1, 1, 1, 0, 1, 1, 1, 0), 1.0f,
     rows(-1, 1, 1, 1, -1, 1, 1, 1, -1)},
    {'A', BLANK25, 0.5f, rows(2, 0, 0, 0, 1, -1, 0, 1, 1), 1.0f,
     rows(1, 0, 0, 0, 1, 1, 0, -1, 1)},
    {'B', BLANK25, 0.5f, rows(1, 0, -1, 0, 2, 0, 1, 0, 1), 1.0f,
     rows(1, 0, 1, 0, 1, 0, -1, 0, 1)},
    {'C', BLANK25, 0.5f, rows(1, 1, 0, -1, 1, 0, 0, 0, 2), 1.0f,
     rows(1, -1, 0, 1, 1, 0, 0, 0, 1)},
    {'R', "REVERSE SETTING          ", THIRD, rows(-2, 1, 1, -1, -1, 2, 1, 1, 1), 1.0f,
     rows(-1, 0, 1, 1, -1, 1, 0, 1, 1)},
}};

// Slot lists of up to 9 triples; unused slots stay (0 0 0).
using Slots = std::array<Triple, 9>;
// Stands for an empty list and goes with a count of 0. A shorter list such as {X, Y} is likewise
// filled up with (0 0 0) by aggregate initialisation, which the compile-time check relies on.
constexpr Slots NONE{};

using S = CellSetting;
using L = LatticeRule;

// A point-group setting: symbol, holohedry, listed axes and planes, the cell it is given in, the
// lattice codes it admits, whether it describes a rhombohedral lattice itself.
constexpr PointGroup pg(const char* sym, int holo, int naxes, int nplanes, Slots axes,
                        Slots planes, CellSetting setting, LatticeRule lattice,
                        bool rhombohedralLattice) {
  return {sym, holo, naxes, nplanes, axes, planes, setting, lattice, rhombohedralLattice};
}

// Frequently repeated element lists.
constexpr Triple X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
// Each triple is already in the form SIGNFIX and REDUCTION produce: coprime, and with the first
// non-zero index positive when one index is zero. SYMELEM compares signs exactly, so writing (-1 1
// 0) for XmY would make that element impossible to match after normalisation.
constexpr Triple XY{1, 1, 0}, XmY{1, -1, 0}, XZ{1, 0, 1}, XmZ{1, 0, -1}, YZ{0, 1, 1},
    YmZ{0, 1, -1};
// H21 and H12 join XmY as the second set of in-plane directions on hexagonal axes, beside X, Y and
// XY: 321 lists the first set, 312 the second, and 622 both. R111 is the threefold axis on
// rhombohedral axes, where hexagonal axes use Z.
constexpr Triple H21{2, 1, 0}, H12{1, 2, 0}, R111{1, 1, 1};

// The second value of a row is itself a group number, counted from 1 in this table: 3m(H), row 33,
// names 37, which is -3m H. Inserting, removing or moving a row therefore shifts both the group
// numbers callers use and these references, and the compile-time check does not look at them. A
// holohedry row names itself, as 16, 24 and 53 do. The order of triples within a list does not
// affect SYMELEM, which scans the counted slots until one matches.
constexpr std::array<PointGroup, 53> PGTAB = {{
    pg("1    ", 2, 0, 0, NONE, NONE, S::Triclinic, L::Any, false),
    pg("-1   ", 2, 0, 0, NONE, NONE, S::Triclinic, L::Any, false),
    pg("121  ", 9, 1, 0, {Y}, NONE, S::MonoclinicB, L::Any, false),
    pg("112  ", 10, 1, 0, {Z}, NONE, S::MonoclinicC, L::Any, false),
    pg("211  ", 11, 1, 0, {X}, NONE, S::MonoclinicA, L::Any, false),
    pg("1m1  ", 9, 0, 1, NONE, {Y}, S::MonoclinicB, L::Any, false),
    pg("11m  ", 10, 0, 1, NONE, {Z}, S::MonoclinicC, L::Any, false),
    pg("m11  ", 11, 0, 1, NONE, {X}, S::MonoclinicA, L::Any, false),
    pg("12/m1", 9, 1, 1, {Y}, {Y}, S::MonoclinicB, L::Any, false),
    pg("112/m", 10, 1, 1, {Z}, {Z}, S::MonoclinicC, L::Any, false),
    pg("2/m11", 11, 1, 1, {X}, {X}, S::MonoclinicA, L::Any, false),
    pg("222  ", 16, 3, 0, {X, Y, Z}, NONE, S::Orthorhombic, L::NotR, false),
    pg("mm2  ", 16, 1, 2, {Z}, {X, Y}, S::Orthorhombic, L::NotR, false),
    pg("m2m  ", 16, 1, 2, {Y}, {X, Z}, S::Orthorhombic, L::NotR, false),
    pg("2mm  ", 16, 1, 2, {X}, {Y, Z}, S::Orthorhombic, L::NotR, false),
    pg("mmm  ", 16, 3, 3, {X, Y, Z}, {X, Y, Z}, S::Orthorhombic, L::NotR, false),
    pg("4    ", 24, 1, 0, {Z}, NONE, S::Tetragonal, L::NotRAB, false),
    pg("-4   ", 24, 1, 0, {Z}, NONE, S::Tetragonal, L::NotRAB, false),
    pg("4/m  ", 24, 1, 1, {Z}, {Z}, S::Tetragonal, L::NotRAB, false),
    pg("422  ", 24, 5, 0, {Z, X, Y, XY, XmY}, NONE, S::Tetragonal, L::NotRAB, false),
    pg("4mm  ", 24, 1, 4, {Z}, {X, Y, XY, XmY}, S::Tetragonal, L::NotRAB, false),
    pg("-42m ", 24, 3, 2, {Z, X, Y}, {XY, XmY}, S::Tetragonal, L::NotRAB, false),
    pg("-4m2 ", 24, 3, 2, {Z, XY, XmY}, {X, Y}, S::Tetragonal, L::NotRAB, false),
    pg("4/mmm", 24, 5, 5, {Z, X, Y, XY, XmY}, {Z, X, Y, XY, XmY}, S::Tetragonal, L::NotRAB, false),
    pg("3 (H)", 48, 1, 0, {Z}, NONE, S::HexagonalAxes, L::PorR, false),
    pg("3 (R)", 38, 1, 0, {R111}, NONE, S::RhombohedralAxes, L::R, false),
    pg("-3(H)", 48, 1, 0, {Z}, NONE, S::HexagonalAxes, L::PorR, false),
    pg("-3(R)", 38, 1, 0, {R111}, NONE, S::RhombohedralAxes, L::R, false),
    pg("32(H)", 37, 4, 0, {X, Y, XY, Z}, NONE, S::HexagonalAxes, L::R, true),
    pg("32(R)", 38, 4, 0, {XmY, YmZ, XmZ, R111}, NONE, S::RhombohedralAxes, L::R, true),
    pg("321  ", 48, 4, 0, {X, Y, XY, Z}, NONE, S::HexagonalAxes, L::TrigonalP, false),
    pg("312  ", 48, 4, 0, {H21, H12, XmY, Z}, NONE, S::HexagonalAxes, L::TrigonalP, false),
    pg("3m(H)", 37, 1, 3, {Z}, {X, Y, XY}, S::HexagonalAxes, L::R, true),
    pg("3m(R)", 38, 1, 3, {R111}, {XmY, YmZ, XmZ}, S::RhombohedralAxes, L::R, true),
    pg("3m1  ", 48, 1, 3, {Z}, {X, Y, XY}, S::HexagonalAxes, L::TrigonalP, false),
    pg("31m  ", 48, 1, 3, {Z}, {H21, H12, XmY}, S::HexagonalAxes, L::TrigonalP, false),
    pg("-3m H", 37, 4, 3, {X, Y, XY, Z}, {X, Y, XY}, S::HexagonalAxes, L::R, true),
    pg("-3m R", 38, 4, 3, {XmY, YmZ, XmZ, R111}, {XmY, YmZ, XmZ}, S::RhombohedralAxes, L::R, true),
    pg("-3m1 ", 48, 4, 3, {X, Y, XY, Z}, {X, Y, XY}, S::HexagonalAxes, L::TrigonalP, false),
    pg("-31m ", 48, 4, 3, {H21, H12, XmY, Z}, {H21, H12, XmY}, S::HexagonalAxes, L::TrigonalP, false),
    pg("6    ", 48, 1, 0, {Z}, NONE, S::HexagonalAxes, L::HexagonalP, false),
    pg("-6   ", 48, 1, 0, {Z}, NONE, S::HexagonalAxes, L::HexagonalP, false),
    pg("6/m  ", 48, 1, 1, {Z}, {Z}, S::HexagonalAxes, L::HexagonalP, false),
    pg("622  ", 48, 7, 0, {Z, X, Y, XY, XmY, H21, H12}, NONE, S::HexagonalAxes, L::HexagonalP, false),
    pg("6mm  ", 48, 1, 6, {Z}, {X, Y, XY, XmY, H21, H12}, S::HexagonalAxes, L::HexagonalP, false),
    pg("-6m2 ", 48, 4, 3, {Z, H21, H12, XmY}, {X, Y, XY}, S::HexagonalAxes, L::HexagonalP, false),
    pg("-62m ", 48, 4, 3, {Z, X, Y, XY}, {H21, H12, XmY}, S::HexagonalAxes, L::HexagonalP, false),
    pg("6/mmm", 48, 7, 7, {Z, X, Y, XY, H21, H12, XmY}, {Z, X, Y, XY, H21, H12, XmY},
       S::HexagonalAxes, L::HexagonalP, false),
    pg("23   ", 53, 3, 0, {Z, X, Y}, NONE, S::Cubic, L::PIF, false),
    pg("m-3  ", 53, 3, 3, {Z, X, Y}, {Z, X, Y}, S::Cubic, L::PIF, false),
    pg("432  ", 53, 9, 0, {Z, X, Y, XY, XmY, XZ, XmZ, YZ, YmZ}, NONE, S::Cubic, L::PIF, false),
    pg("-43m ", 53, 3, 6, {Z, X, Y}, {XY, XmY, XZ, XmZ, YZ, YmZ}, S::Cubic, L::PIF, false),
    pg("m-3m ", 53, 9, 9, {Z, X, Y, XY, XmY, XZ, XmZ, YZ, YmZ},
       {Z, X, Y, XY, XmY, XZ, XmZ, YZ, YmZ}, S::Cubic, L::PIF, false),
}};

// The position is the number taken by TWTYPE, from 1. The last text fills all 42 characters and
// sets the width for the others.
constexpr std::array<const char*, 7> TWTYPES = {
    "TWINNING BY SYNGONIC MEROHEDRY            ",
    "TWINNING BY METRIC MEROHEDRY              ",
    "TWINNING BY PSEUDO-MEROHEDRY              ",
    "TWINNING BY RETICULAR MEROHEDRY           ",
    "TWINNING BY RETICULAR PSEUDO-MEROHEDRY    ",
    "TWINNING BY RETICULAR POLYHOLOHEDRY       ",
    "TWINNING BY RETICULAR PSEUDO-POLYHOLOHEDRY",
};

// Numbering starts at monoclinic; triclinic has no entry, so the numbers are not those of a list
// of all crystal families.
constexpr std::array<const char*, 6> FAMNAMES = {
    "MONOCLINIC  ", "ORTHORHOMBIC", "TETRAGONAL  ", "RHOMBOHEDRAL", "HEXAGONAL   ", "CUBIC       ",
};

// The widths are part of the printed layout: check every padded text at compile time.
constexpr bool tablesWellFormed() {
  // Only the text width is tested here. The factors and matrices are not, so an edit must keep
  // each pair inverse by hand.
  for (const LatticeType& l : LATTYPE)
    if (length(l.setname) != 25) return false;
  for (const PointGroup& g : PGTAB) {
    if (length(g.sym) != 5) return false;
    // SYMELEM uses the counts as loop bounds over nine slots, so a count above 9 would read past
    // the array.
    if (g.naxes < 0 || g.naxes > 9 || g.nplanes < 0 || g.nplanes > 9) return false;
    for (int s = 0; s < 9; ++s) {
      // Listed slots hold a non-zero triple, slots beyond the count hold (0 0 0).
      const bool axisEmpty = g.axes[s][0] == 0 && g.axes[s][1] == 0 && g.axes[s][2] == 0;
      const bool planeEmpty = g.planes[s][0] == 0 && g.planes[s][1] == 0 && g.planes[s][2] == 0;
      // Both directions are caught. If 222 listed only {X, Y} with a count of 3, slot index 2
      // would be empty although 2 >= 3 is false; with three triples and a count of 2, that slot
      // would be filled although 2 >= 2 is true.
      if (axisEmpty != (s >= g.naxes) || planeEmpty != (s >= g.nplanes)) return false;
    }
  }
  for (const char* t : TWTYPES)
    if (length(t) != 42) return false;
  for (const char* f : FAMNAMES)
    if (length(f) != 12) return false;
  return true;
}
static_assert(tablesWellFormed(), "padded widths or element counts of the reference tables");

}  // namespace

// Codes run from 1 to 8 and are not range-checked, so the caller must ensure this. The reference
// is to static data and stays valid for the whole run.
const LatticeType& latticeType(int latt) { return LATTYPE[latt - 1]; }
// Groups run from 1 to 53, again unchecked. The holohedry number of a row can be passed straight
// back in to get its holohedry.
const PointGroup& pointGroup(int group) { return PGTAB[group - 1]; }
// Valid for k from 1 to 7; the text returned keeps its padding, so TWTYPE(4) ends in blanks.
const char* TWTYPE(int k) { return TWTYPES[k - 1]; }
// Valid for k from 1 to 6, with 1 for monoclinic and 6 for cubic.
const char* FAMNAME(int k) { return FAMNAMES[k - 1]; }

}  // namespace dravo
