// A point group and a lattice, from the group's operations and the lattice's centring: which
// lattice codes a point-group setting admits, and the holohedry of the crystal's lattice.
#include <cmath>
#include <vector>

#include "lattice/lattice.h"

namespace dravo {

namespace {

// The centring translations of a lattice code in sixths of the conventional cell's edges
// (components 0..5): every sum of the primitive basis vectors (the columns of C2PFACT times
// CONV2PRIM), modulo whole cells.
std::vector<Triple> centringSet(int latt) {
  const LatticeType& l = latticeType(latt);
  const int sixths = static_cast<int>(std::lround(6.0f * l.c2pfact));  // 6, 3 or 2
  auto mod6 = [](int x) { return ((x % 6) + 6) % 6; };
  std::vector<Triple> set{{0, 0, 0}};
  for (std::size_t i = 0; i < set.size(); ++i)
    for (int j = 1; j <= 3; ++j) {
      Triple t;
      for (int k = 1; k <= 3; ++k) t[k - 1] = mod6(set[i][k - 1] + sixths * l.conv2prim[at(k, j)]);
      bool known = false;
      for (const Triple& s : set) known = known || s == t;
      if (!known) set.push_back(t);
    }
  return set;
}

// The operation carries the centring into itself: a translation of the lattice turned by it is
// one of the lattice's translations (operations act on direction components, x' = M x).
bool keepsCentring(const IMat3& m, const std::vector<Triple>& centring) {
  for (const Triple& t : centring) {
    Triple r;
    for (int i = 1; i <= 3; ++i) {
      int s = 0;
      for (int k = 1; k <= 3; ++k) s += m[at(i, k)] * t[k - 1];
      r[i - 1] = ((s % 6) + 6) % 6;
    }
    bool found = false;
    for (const Triple& u : centring) found = found || u == r;
    if (!found) return false;
  }
  return true;
}

bool keepsCentring(int group, const std::vector<Triple>& centring) {
  const GroupOperations& ops = groupOperations(group);
  for (int i = 0; i < ops.order; ++i)
    if (!keepsCentring(ops.ops[i], centring)) return false;
  return true;
}

// The holohedry of the metric a cell setting asks for (a = b, gamma = 120 for hexagonal axes,
// and so on): the point-group number of the holohedral group given in that setting.
int metricHolohedry(CellSetting s) {
  switch (s) {
    case CellSetting::Triclinic: return 2;
    case CellSetting::MonoclinicB: return 9;
    case CellSetting::MonoclinicC: return 10;
    case CellSetting::MonoclinicA: return 11;
    case CellSetting::Orthorhombic: return 16;
    case CellSetting::Tetragonal: return 24;
    case CellSetting::HexagonalAxes: return 48;
    case CellSetting::RhombohedralAxes: return 38;
    case CellSetting::Cubic: return 53;
  }
  return 2;
}

bool sameOperations(int group, const std::vector<IMat3>& ops) {
  if (groupOperations(group).order != static_cast<int>(ops.size())) return false;
  for (const IMat3& m : ops)
    if (!isGroupOperation(group, m)) return false;
  return true;
}

}  // namespace

bool admitsLattice(int group, int latt) {
  if (group < 1 || group > 53 || latt < 1 || latt > 8) return false;
  const PointGroup& p = pointGroup(group);
  switch (p.lattice) {
    case LatticeRule::Operations: break;
    case LatticeRule::PorR: if (latt != LATT_P && !isRhombohedral(latt)) return false; break;
    case LatticeRule::R: if (!isRhombohedral(latt)) return false; break;
    case LatticeRule::P: if (latt != LATT_P) return false; break;
  }
  // A cell in rhombohedral axes is the primitive cell of its lattice: no centring to keep.
  if (p.setting == CellSetting::RhombohedralAxes) return true;
  return keepsCentring(group, centringSet(latt));
}

// The lattice of a crystal has the symmetry of the metric its cell setting asks for, less the
// operations that do not keep its centring: on a rhombohedral lattice in hexagonal axes the
// operations of 6/mmm that keep the R centring, -3m.
int latticeHolohedry(int group, bool rhomb) {
  if (group < 1 || group > 53) return 0;
  const PointGroup& p = pointGroup(group);
  const int metric = metricHolohedry(p.setting);
  if (!rhomb || p.setting == CellSetting::RhombohedralAxes) return metric;
  // Obverse and reverse settings keep the same operations (the two-fold axes along a, b, a + b).
  const std::vector<Triple> centring = centringSet(LATT_R_OBVERSE);
  std::vector<IMat3> kept;
  const GroupOperations& ops = groupOperations(metric);
  for (int i = 0; i < ops.order; ++i)
    if (keepsCentring(ops.ops[i], centring)) kept.push_back(ops.ops[i]);
  for (int h : {2, 9, 10, 11, 16, 24, 37, 38, 48, 53})
    if (sameOperations(h, kept)) return h;
  return metric;  // every lattice in this setting keeps a holohedral group (tested)
}

}  // namespace dravo
