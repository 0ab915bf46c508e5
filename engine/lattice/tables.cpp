// Crystallographic reference tables: the 8 lattice types with their centring matrices, the 53
// point-group settings with their holohedry and the order their symmetry elements are listed in,
// the twinning-type and crystal-family names.
#include "lattice/lattice.h"

#include <cstddef>

namespace dravo {

namespace {

constexpr std::size_t length(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// The padded texts are printed with A fields of their full width, so the padding is output.
constexpr const char* BLANK25 = "                         ";

// 1/3 is the float nearest to one third (0x3EAAAAAB).
constexpr float THIRD = 1.0f / 3.0f;

constexpr std::array<LatticeType, 8> LATTYPE = {{
    {'P', BLANK25, 1.0f, byRows(1, 0, 0, 0, 1, 0, 0, 0, 1), 1.0f,
     byRows(1, 0, 0, 0, 1, 0, 0, 0, 1)},
    {'I', BLANK25, 0.5f, byRows(-1, 1, 1, 1, -1, 1, 1, 1, -1), 1.0f,
     byRows(0, 1, 1, 1, 0, 1, 1, 1, 0)},
    {'R', "OBVERSE SETTING          ", THIRD, byRows(2, -1, -1, 1, 1, -2, 1, 1, 1), 1.0f,
     byRows(1, 0, 1, -1, 1, 1, 0, -1, 1)},
    {'F', BLANK25, 0.5f, byRows(0, 1, 1, 1, 0, 1, 1, 1, 0), 1.0f,
     byRows(-1, 1, 1, 1, -1, 1, 1, 1, -1)},
    {'A', BLANK25, 0.5f, byRows(2, 0, 0, 0, 1, -1, 0, 1, 1), 1.0f,
     byRows(1, 0, 0, 0, 1, 1, 0, -1, 1)},
    {'B', BLANK25, 0.5f, byRows(1, 0, -1, 0, 2, 0, 1, 0, 1), 1.0f,
     byRows(1, 0, 1, 0, 1, 0, -1, 0, 1)},
    {'C', BLANK25, 0.5f, byRows(1, 1, 0, -1, 1, 0, 0, 0, 2), 1.0f,
     byRows(1, -1, 0, 1, 1, 0, 0, 0, 1)},
    {'R', "REVERSE SETTING          ", THIRD, byRows(-2, 1, 1, -1, -1, 2, 1, 1, 1), 1.0f,
     byRows(-1, 0, 1, 1, -1, 1, 0, 1, 1)},
}};

// Slot lists of up to 9 triples; unused slots stay (0 0 0).
using Slots = std::array<Triple, 9>;
constexpr Slots NONE{};

using S = CellSetting;
using L = LatticeRule;

// A point-group setting: symbol, holohedry, the order in which its rotation axes and mirrors
// are listed (by the axis and by the direction normal to the mirror), the cell it is given in,
// the lattice codes it admits, and whether it describes a rhombohedral lattice itself.
constexpr PointGroup pg(const char* sym, int holo, Slots axes, Slots mirrors, CellSetting setting,
                        LatticeRule lattice, bool rhombohedralLattice) {
  return {sym, holo, axes, mirrors, setting, lattice, rhombohedralLattice};
}

// Frequently repeated element lists.
constexpr Triple X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
constexpr Triple XY{1, 1, 0}, XmY{1, -1, 0}, XZ{1, 0, 1}, XmZ{1, 0, -1}, YZ{0, 1, 1},
    YmZ{0, 1, -1};
constexpr Triple H21{2, 1, 0}, H12{1, 2, 0}, R111{1, 1, 1};

constexpr std::array<PointGroup, 53> PGTAB = {{
    pg("1    ", 2, NONE, NONE, S::Triclinic, L::Operations, false),
    pg("-1   ", 2, NONE, NONE, S::Triclinic, L::Operations, false),
    pg("121  ", 9, {Y}, NONE, S::MonoclinicB, L::Operations, false),
    pg("112  ", 10, {Z}, NONE, S::MonoclinicC, L::Operations, false),
    pg("211  ", 11, {X}, NONE, S::MonoclinicA, L::Operations, false),
    pg("1m1  ", 9, NONE, {Y}, S::MonoclinicB, L::Operations, false),
    pg("11m  ", 10, NONE, {Z}, S::MonoclinicC, L::Operations, false),
    pg("m11  ", 11, NONE, {X}, S::MonoclinicA, L::Operations, false),
    pg("12/m1", 9, {Y}, {Y}, S::MonoclinicB, L::Operations, false),
    pg("112/m", 10, {Z}, {Z}, S::MonoclinicC, L::Operations, false),
    pg("2/m11", 11, {X}, {X}, S::MonoclinicA, L::Operations, false),
    pg("222  ", 16, {X, Y, Z}, NONE, S::Orthorhombic, L::Operations, false),
    pg("mm2  ", 16, {Z}, {X, Y}, S::Orthorhombic, L::Operations, false),
    pg("m2m  ", 16, {Y}, {X, Z}, S::Orthorhombic, L::Operations, false),
    pg("2mm  ", 16, {X}, {Y, Z}, S::Orthorhombic, L::Operations, false),
    pg("mmm  ", 16, {X, Y, Z}, {X, Y, Z}, S::Orthorhombic, L::Operations, false),
    pg("4    ", 24, {Z}, NONE, S::Tetragonal, L::Operations, false),
    pg("-4   ", 24, {Z}, NONE, S::Tetragonal, L::Operations, false),
    pg("4/m  ", 24, {Z}, {Z}, S::Tetragonal, L::Operations, false),
    pg("422  ", 24, {Z, X, Y, XY, XmY}, NONE, S::Tetragonal, L::Operations, false),
    pg("4mm  ", 24, {Z}, {X, Y, XY, XmY}, S::Tetragonal, L::Operations, false),
    pg("-42m ", 24, {Z, X, Y}, {XY, XmY}, S::Tetragonal, L::Operations, false),
    pg("-4m2 ", 24, {Z, XY, XmY}, {X, Y}, S::Tetragonal, L::Operations, false),
    pg("4/mmm", 24, {Z, X, Y, XY, XmY}, {Z, X, Y, XY, XmY}, S::Tetragonal, L::Operations, false),
    pg("3 (H)", 48, {Z}, NONE, S::HexagonalAxes, L::PorR, false),
    pg("3 (R)", 38, {R111}, NONE, S::RhombohedralAxes, L::R, false),
    pg("-3(H)", 48, {Z}, NONE, S::HexagonalAxes, L::PorR, false),
    pg("-3(R)", 38, {R111}, NONE, S::RhombohedralAxes, L::R, false),
    pg("32(H)", 37, {X, Y, XY, Z}, NONE, S::HexagonalAxes, L::R, true),
    pg("32(R)", 38, {XmY, YmZ, XmZ, R111}, NONE, S::RhombohedralAxes, L::R, true),
    pg("321  ", 48, {X, Y, XY, Z}, NONE, S::HexagonalAxes, L::P, false),
    pg("312  ", 48, {H21, H12, XmY, Z}, NONE, S::HexagonalAxes, L::P, false),
    pg("3m(H)", 37, {Z}, {X, Y, XY}, S::HexagonalAxes, L::R, true),
    pg("3m(R)", 38, {R111}, {XmY, YmZ, XmZ}, S::RhombohedralAxes, L::R, true),
    pg("3m1  ", 48, {Z}, {X, Y, XY}, S::HexagonalAxes, L::P, false),
    pg("31m  ", 48, {Z}, {H21, H12, XmY}, S::HexagonalAxes, L::P, false),
    pg("-3m H", 37, {X, Y, XY, Z}, {X, Y, XY}, S::HexagonalAxes, L::R, true),
    pg("-3m R", 38, {XmY, YmZ, XmZ, R111}, {XmY, YmZ, XmZ}, S::RhombohedralAxes, L::R, true),
    pg("-3m1 ", 48, {X, Y, XY, Z}, {X, Y, XY}, S::HexagonalAxes, L::P, false),
    pg("-31m ", 48, {H21, H12, XmY, Z}, {H21, H12, XmY}, S::HexagonalAxes, L::P, false),
    pg("6    ", 48, {Z}, NONE, S::HexagonalAxes, L::Operations, false),
    pg("-6   ", 48, {Z}, NONE, S::HexagonalAxes, L::Operations, false),
    pg("6/m  ", 48, {Z}, {Z}, S::HexagonalAxes, L::Operations, false),
    pg("622  ", 48, {Z, X, Y, XY, XmY, H21, H12}, NONE, S::HexagonalAxes, L::Operations, false),
    pg("6mm  ", 48, {Z}, {X, Y, XY, XmY, H21, H12}, S::HexagonalAxes, L::Operations, false),
    pg("-6m2 ", 48, {Z, H21, H12, XmY}, {X, Y, XY}, S::HexagonalAxes, L::Operations, false),
    pg("-62m ", 48, {Z, X, Y, XY}, {H21, H12, XmY}, S::HexagonalAxes, L::Operations, false),
    // The mirrors of the holohedry are listed as those of 6mm, the one normal to c first (as
    // 4/mmm lists those of 4mm).
    pg("6/mmm", 48, {Z, X, Y, XY, H21, H12, XmY}, {Z, X, Y, XY, XmY, H21, H12},
       S::HexagonalAxes, L::Operations, false),
    pg("23   ", 53, {Z, X, Y}, NONE, S::Cubic, L::Operations, false),
    pg("m-3  ", 53, {Z, X, Y}, {Z, X, Y}, S::Cubic, L::Operations, false),
    pg("432  ", 53, {Z, X, Y, XY, XmY, XZ, XmZ, YZ, YmZ}, NONE, S::Cubic, L::Operations, false),
    pg("-43m ", 53, {Z, X, Y}, {XY, XmY, XZ, XmZ, YZ, YmZ}, S::Cubic, L::Operations, false),
    pg("m-3m ", 53, {Z, X, Y, XY, XmY, XZ, XmZ, YZ, YmZ},
       {Z, X, Y, XY, XmY, XZ, XmZ, YZ, YmZ}, S::Cubic, L::Operations, false),
}};

constexpr std::array<const char*, 7> TWTYPES = {
    "TWINNING BY SYNGONIC MEROHEDRY            ",
    "TWINNING BY METRIC MEROHEDRY              ",
    "TWINNING BY PSEUDO-MEROHEDRY              ",
    "TWINNING BY RETICULAR MEROHEDRY           ",
    "TWINNING BY RETICULAR PSEUDO-MEROHEDRY    ",
    "TWINNING BY RETICULAR POLYHOLOHEDRY       ",
    "TWINNING BY RETICULAR PSEUDO-POLYHOLOHEDRY",
};

constexpr std::array<const char*, 6> FAMNAMES = {
    "MONOCLINIC  ", "ORTHORHOMBIC", "TETRAGONAL  ", "RHOMBOHEDRAL", "HEXAGONAL   ", "CUBIC       ",
};

constexpr bool isZero(const Triple& t) { return t[0] == 0 && t[1] == 0 && t[2] == 0; }

// The direction lists fill their first slots: no listed direction after an empty slot.
constexpr bool filledFromTheStart(const Slots& slots) {
  for (std::size_t s = 1; s < slots.size(); ++s)
    if (isZero(slots[s - 1]) && !isZero(slots[s])) return false;
  return true;
}

// The widths are part of the printed layout: check every padded text at compile time.
constexpr bool tablesWellFormed() {
  for (const LatticeType& l : LATTYPE)
    if (length(l.setname) != 25) return false;
  for (const PointGroup& g : PGTAB) {
    if (length(g.sym) != 5) return false;
    if (!filledFromTheStart(g.axisOrder) || !filledFromTheStart(g.mirrorOrder)) return false;
  }
  for (const char* t : TWTYPES)
    if (length(t) != 42) return false;
  for (const char* f : FAMNAMES)
    if (length(f) != 12) return false;
  return true;
}
static_assert(tablesWellFormed(), "padded widths or direction lists of the reference tables");

}  // namespace

const LatticeType& latticeType(int latt) { return LATTYPE[latt - 1]; }
const PointGroup& pointGroup(int group) { return PGTAB[group - 1]; }
const char* TWTYPE(int k) { return TWTYPES[k - 1]; }
const char* FAMNAME(int k) { return FAMNAMES[k - 1]; }

}  // namespace dravo
