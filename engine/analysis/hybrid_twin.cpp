// Hybrid twin sublattices: the effective twin index of several twin pairs, N of pair 1 over the
// number of distinct nodes of all their sublattices inside one cell of the reference lattice
// LT spanned by A, [uvw] of pair 1 and B.
#include <algorithm>
#include <set>

#include "analysis/exploration.h"
#include "lattice/lattice.h"
#include "search/search.h"

namespace dravo {

namespace {

bool isEmpty(const Triple& t) { return t[0] == 0 && t[1] == 0 && t[2] == 0; }

Triple times(int k, const Triple& t) { return {k * t[0], k * t[1], k * t[2]}; }

// Row INODES + 1 of the node table, cleared; the table grows as needed.
NodeRow& newRow(NodeTable& nodes, int& inodes) {
  ++inodes;
  if (static_cast<int>(nodes.rows.size()) < inodes) nodes.rows.resize(inodes);
  nodes.used = std::max(nodes.used, inodes);
  nodes.rows[inodes - 1] = NodeRow{};
  return nodes.rows[inodes - 1];
}

// Step 2 for one pair: the rows of its sublattice nodes, appended after row `inodes`. For axes,
// `inplane` is left holding the in-plane directions of the pair's plane.
void addSublatticeRows(const RunParams& run, const CellMetrics& cell, const PairTable& pairs,
                       int p, InPlane& inplane, NodeTable& nodes, int& inodes) {
  const TwinPair& pair = pairs.pair[p];
  const TwinPair& first = pairs.pair[0];
  const bool lflag = pair.n > pair.twinIndex;  // N even: a centred sublattice
  int mult = pair.n != 0 ? first.n / pair.n : 0;
  if (mult == 0) mult = 1;

  if (run.kind == ElementKind::Plane) {
    // Planes: V = [uvw](p) in the mesh of the analysed plane. Every row is a row of its own:
    // for each k the plain row k V and, for a centred sublattice, the centred row k C.
    const Triple v = pair.directionP;
    bool centred = false;
    const Triple c = lflag ? halved(firstEvenSum(v, inplane, centred)) : Triple{};
    for (int k = 1; k <= mult; ++k) {
      NodeRow& plain = newRow(nodes, inodes);
      plain[0] = times(k, v);
      MESHNODES(plain, 1, inplane);
      if (centred) {
        NodeRow& cr = newRow(nodes, inodes);
        cr[0] = times(k, c);
        MESHNODES(cr, 1, inplane);
      }
    }
    return;
  }

  // Axes: V = [uvw](1), the analysed axis, with the in-plane directions of (hkl)(p).
  const Triple v = first.directionP;
  float ang = 0, per1 = 0, per2 = 0;
  INPDIR(cell.gprim, ang, per1, per2, pair.planeP, true, inplane);
  bool centred = false;
  const Triple s = lflag ? firstEvenSum(v, inplane, centred) : Triple{};
  const Triple half = {s[0] / 2, s[1] / 2, s[2] / 2};  // integer division of an even sum
  const Triple a = inplane.dir[0];
  for (int k = 1; k <= mult; ++k) {
    NodeRow& row = newRow(nodes, inodes);
    row[0] = times(k, a);
    CELLNODES(row, k, v, inplane);
    if (centred) CELLNODES2(row, k, half, inplane);
  }
}

}  // namespace

bool insideLatticeCell(const Vec3& frac) {
  for (float f : frac)
    if (f + EPS < 0.0f || f + EPS >= 1.0f) return false;
  return true;
}

int countDistinctNodesInCell(NodeTable& nodes, int inodes, const Mat3& minv) {
  // Step 3: a node found before is set aside.
  std::set<Triple> seen;
  for (int r = 0; r < inodes; ++r)
    for (Triple& t : nodes.rows[r]) {
      if (isEmpty(t)) continue;
      if (!seen.insert(t).second) t = Triple{};
    }
  // Step 5: the origin plus every node inside the cell.
  int count = 1;
  for (int r = 0; r < inodes; ++r)
    for (Triple& t : nodes.rows[r]) {
      if (isEmpty(t)) continue;
      const Vec3 x = toReal(t);
      Vec3 f{};
      for (int i = 1; i <= 3; ++i)
        f[i - 1] = minv[at(i, 1)] * x[0] + minv[at(i, 2)] * x[1] + minv[at(i, 3)] * x[2];
      if (insideLatticeCell(f))
        ++count;
      else
        t = Triple{};
    }
  return count;
}

float hybridTwinIndex(const RunParams& run, const CellMetrics& cell, const PairTable& pairs,
                      InPlane inplane) {
  // Step 1: a clean table; INODES counts the rows in use.
  NodeTable nodes;
  int inodes = 0;

  // Step 2: the nodes of every sublattice.
  for (int p = 0; p < pairs.npairs; ++p)
    addSublatticeRows(run, cell, pairs, p, inplane, nodes, inodes);

  // Step 4: the cell of LT, columns A, [uvw](1), B, with the in-plane directions now in place.
  const TwinPair& first = pairs.pair[0];
  const Triple& a = inplane.dir[0];
  const Triple& b = inplane.dir[1];
  const Vec3 u = toReal(first.directionP);
  Mat3 m = {static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]),
            u[0],                     u[1],                     u[2],
            static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2])};
  const Mat3 minv = INVMAT(m);

  // Steps 3 and 5: the origin plus every distinct node inside the cell.
  const int count = countDistinctNodesInCell(nodes, inodes, minv);

  // Step 6.
  return static_cast<float>(first.n) / static_cast<float>(count);
}

}  // namespace dravo
