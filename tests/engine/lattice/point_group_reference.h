// The operations of the 53 point-group settings from an independent source: the rotation parts
// of one symmorphic space group per setting in gemmi's space-group tables, classified by gemmi's
// own rotation type. Shared by the table test, the sweep of the exploration and the end-to-end
// checks of the reports.
#pragma once

#include <gemmi/symmetry.hpp>  // for find_spacegroup_by_name, Op

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lattice/lattice.h"  // for CellSetting

namespace dravo::test {

// The space group whose rotations are the point group of setting `group` (1..53), in the same
// axes: hexagonal axes for the (H) and hexagonal settings, rhombohedral axes for the (R) ones.
inline const char* spaceGroupOfSetting(int group) {
  static const char* const names[53] = {
      "P 1",       "P -1",      "P 1 2 1",   "P 1 1 2",   "P 2 1 1",   "P 1 m 1",
      "P 1 1 m",   "P m 1 1",   "P 1 2/m 1", "P 1 1 2/m", "P 2/m 1 1", "P 2 2 2",
      "P m m 2",   "P m 2 m",   "P 2 m m",   "P m m m",   "P 4",       "P -4",
      "P 4/m",     "P 4 2 2",   "P 4 m m",   "P -4 2 m",  "P -4 m 2",  "P 4/m m m",
      "P 3",       "R 3:R",     "P -3",      "R -3:R",    "R 3 2:H",   "R 3 2:R",
      "P 3 2 1",   "P 3 1 2",   "R 3 m:H",   "R 3 m:R",   "P 3 m 1",   "P 3 1 m",
      "R -3 m:H",  "R -3 m:R",  "P -3 m 1",  "P -3 1 m",  "P 6",       "P -6",
      "P 6/m",     "P 6 2 2",   "P 6 m m",   "P -6 m 2",  "P -6 2 m",  "P 6/m m m",
      "P 2 3",     "P m -3",    "P 4 3 2",   "P -4 3 m",  "P m -3 m"};
  return names[group - 1];
}

// A cell of each setting, the same for every group given in it: lengths in Angstrom, angles in
// degrees, no metric higher than the setting asks for.
struct SettingCell {
  double a = 5.1, b = 6.2, c = 7.3, alpha = 90, beta = 90, gamma = 90;
};
inline SettingCell cellOfSetting(CellSetting s) {
  SettingCell x;
  switch (s) {
    case CellSetting::Triclinic: x.alpha = 80, x.beta = 95, x.gamma = 105; break;
    case CellSetting::MonoclinicB: x.beta = 105; break;
    case CellSetting::MonoclinicC: x.gamma = 105; break;
    case CellSetting::MonoclinicA: x.alpha = 105; break;
    case CellSetting::Orthorhombic: break;
    case CellSetting::Tetragonal: x.b = x.a; break;
    case CellSetting::HexagonalAxes: x.b = x.a, x.gamma = 120; break;
    case CellSetting::RhombohedralAxes: x.b = x.c = x.a, x.alpha = x.beta = x.gamma = 80; break;
    case CellSetting::Cubic: x.b = x.c = x.a; break;
  }
  return x;
}

using Rows = std::array<std::array<int, 3>, 3>;  // an integer matrix by rows
using Ints = std::array<long long, 3>;

// One operation: its matrix (x' = R x on direction components) and gemmi's rotation type
// (1, 2, 3, 4, 6; -1 the inversion, -2 a reflection, -3, -4, -6 the rotoinversions).
struct ReferenceOperation {
  Rows r{};
  int type = 0;
};

// The distinct rotation parts of a space group given by name; empty when gemmi does not know
// the name.
inline std::vector<ReferenceOperation> operationsOf(const char* spaceGroup) {
  std::vector<ReferenceOperation> out;
  const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(spaceGroup);
  if (!sg) return out;
  for (const gemmi::Op& op : sg->operations().sym_ops) {
    ReferenceOperation o;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) o.r[i][j] = op.rot[i][j] / gemmi::Op::DEN;
    o.type = op.rot_type();
    bool seen = false;
    for (const ReferenceOperation& p : out) seen = seen || p.r == o.r;
    if (!seen) out.push_back(o);
  }
  return out;
}

// The rotation parts of the space group of setting `group` (the centring vectors add none).
inline std::vector<ReferenceOperation> referenceOperations(int group) {
  return operationsOf(spaceGroupOfSetting(group));
}

inline Ints times(const Rows& r, const Ints& x) {
  Ints y{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) y[i] += r[i][k] * x[k];
  return y;
}

inline Ints transposedTimes(const Rows& r, const Ints& x) {
  Ints y{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) y[i] += r[k][i] * x[k];
  return y;
}

inline Ints negative(const Ints& x) { return {-x[0], -x[1], -x[2]}; }

// A reflection whose mirror has the Miller indices hkl: it reverses the linear form hkl
// (R^T h = -h) and keeps the forms of every direction in the mirror.
inline bool reflectsThrough(const std::vector<ReferenceOperation>& ops, const Ints& hkl) {
  if (hkl == Ints{0, 0, 0}) return false;
  for (const ReferenceOperation& o : ops)
    if (o.type == -2 && transposedTimes(o.r, hkl) == negative(hkl)) return true;
  return false;
}

// A two-fold rotation about uvw: it keeps the direction.
inline bool turnsAbout(const std::vector<ReferenceOperation>& ops, const Ints& uvw) {
  if (uvw == Ints{0, 0, 0}) return false;
  for (const ReferenceOperation& o : ops)
    if (o.type == 2 && times(o.r, uvw) == uvw) return true;
  return false;
}

// Whether n / d (an integer matrix by rows over a positive denominator) is an operation.
inline bool holdsOperation(const std::vector<ReferenceOperation>& ops,
                           const std::array<std::array<std::int64_t, 3>, 3>& n, std::int64_t d) {
  Rows m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (n[i][j] % d != 0) return false;
      m[i][j] = static_cast<int>(n[i][j] / d);
    }
  for (const ReferenceOperation& o : ops)
    if (o.r == m) return true;
  return false;
}

// The space group whose rotations are the holohedry of the crystal's lattice: that of its
// crystal family in the same axes, -3m for a rhombohedral lattice (`rhombohedral`: lattice R, in
// hexagonal or rhombohedral axes).
inline const char* holohedryOfSetting(int group, bool rhombohedral) {
  if (group <= 2) return "P -1";
  if (group <= 11) {
    static const char* const monoclinic[3] = {"P 1 2/m 1", "P 1 1 2/m", "P 2/m 1 1"};
    return monoclinic[(group - 3) % 3];
  }
  if (group <= 16) return "P m m m";
  if (group <= 24) return "P 4/m m m";
  if (group <= 48) {
    const bool rhombohedralAxes =
        group == 26 || group == 28 || group == 30 || group == 34 || group == 38;
    if (rhombohedralAxes) return "R -3 m:R";
    return rhombohedral ? "R -3 m:H" : "P 6/m m m";
  }
  return "P m -3 m";
}

// An exact metric of each setting, in integers (a scale of A^2): no symmetry beyond what the
// setting asks for (hexagonal axes: a.b = -a^2 / 2; rhombohedral axes: three equal lengths and
// angles).
using IntMetric = std::array<std::array<long long, 3>, 3>;
inline IntMetric exactMetricOfSetting(CellSetting s) {
  switch (s) {
    case CellSetting::Triclinic: return {{{6, 1, 2}, {1, 7, -3}, {2, -3, 11}}};
    case CellSetting::MonoclinicB: return {{{4, 0, 1}, {0, 9, 0}, {1, 0, 6}}};
    case CellSetting::MonoclinicC: return {{{4, 1, 0}, {1, 6, 0}, {0, 0, 9}}};
    case CellSetting::MonoclinicA: return {{{9, 0, 0}, {0, 4, 1}, {0, 1, 6}}};
    case CellSetting::Orthorhombic: return {{{4, 0, 0}, {0, 6, 0}, {0, 0, 9}}};
    case CellSetting::Tetragonal: return {{{4, 0, 0}, {0, 4, 0}, {0, 0, 9}}};
    case CellSetting::HexagonalAxes: return {{{2, -1, 0}, {-1, 2, 0}, {0, 0, 7}}};
    case CellSetting::RhombohedralAxes: return {{{5, 2, 2}, {2, 5, 2}, {2, 2, 5}}};
    case CellSetting::Cubic: return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  }
  return {};
}

// The centring translations of a lattice code (1..8: P I R F A B C R) in sixths of the cell's
// edges, from gemmi's table; the reverse setting of R is the obverse one turned about c.
inline std::vector<Ints> centringInSixths(int latt) {
  static const char letters[8] = {'P', 'I', 'R', 'F', 'A', 'B', 'C', 'R'};
  std::vector<Ints> out;
  for (const gemmi::Op::Tran& t : gemmi::centring_vectors(letters[latt - 1])) {
    Ints x{};
    for (int k = 0; k < 3; ++k) x[k] = t[k] * 6 / gemmi::Op::DEN;
    if (latt == 8) x = {(6 - x[0]) % 6, (6 - x[1]) % 6, x[2]};
    out.push_back(x);
  }
  return out;
}

// The twin operation of the pair (hkl), [uvw] over X = hu + kv + lw: the reflection
// M = I - 2 [uvw](hkl) / X (reflection twins) or the two-fold rotation -M (rotation twins).
struct RationalMatrix {
  std::array<std::array<std::int64_t, 3>, 3> n{};
  std::int64_t d = 1;
};
inline RationalMatrix twinOperationOf(const Ints& hkl, const Ints& uvw, bool reflection,
                                      bool negated = false) {
  RationalMatrix m;
  std::int64_t x = hkl[0] * uvw[0] + hkl[1] * uvw[1] + hkl[2] * uvw[2];
  const std::int64_t s = (reflection != negated ? 1 : -1) * (x < 0 ? -1 : 1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.n[i][j] = s * ((i == j ? x : 0) - 2 * uvw[i] * hkl[j]);
  m.d = x < 0 ? -x : x;
  return m;
}

}  // namespace dravo::test
