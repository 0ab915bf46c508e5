// Lattice nodes around a node for the node analysis: the in-plane mesh (MESHNODES) and the
// cell nodes of the hybrid analysis (CELLNODES, CELLNODES2). A row has 26 slots, slot 1 being
// the node itself; slot numbers below count from 1 as the node analysis prints them.
#include "lattice/lattice.h"

namespace dravo {

namespace {

Triple add(const Triple& x, const Triple& y) { return {x[0] + y[0], x[1] + y[1], x[2] + y[2]}; }
Triple sub(const Triple& x, const Triple& y) { return {x[0] - y[0], x[1] - y[1], x[2] - y[2]}; }
Triple times(int m, const Triple& x) { return {m * x[0], m * x[1], m * x[2]}; }

// Slot s (from 1) of a row; slots beyond the row are never written.
void put(NodeRow& row, int s, const Triple& t) {
  if (s >= 1 && s <= static_cast<int>(row.size())) row[s - 1] = t;
}

// p + b + c, p + b - c, p - b + c, p - b - c from slot s on.
void putAcrossB(NodeRow& row, int s, const Triple& p, const Triple& b, const Triple& c) {
  put(row, s, add(add(p, b), c));
  put(row, s + 1, sub(add(p, b), c));
  put(row, s + 2, add(sub(p, b), c));
  put(row, s + 3, sub(sub(p, b), c));
}

}  // namespace

void MESHNODES(NodeRow& row, int j, const InPlane& inplane) {
  if (j < 1 || j > static_cast<int>(row.size())) return;
  const Triple p = row[j - 1];
  const Triple& a = inplane.dir[0];
  const Triple& b = inplane.dir[1];
  put(row, j + 1, add(p, a));
  put(row, j + 2, sub(p, a));
  put(row, j + 3, add(p, b));
  put(row, j + 4, sub(p, b));
  put(row, j + 5, add(add(p, a), b));
  put(row, j + 6, sub(add(p, a), b));
  put(row, j + 7, add(sub(p, a), b));
  put(row, j + 8, sub(sub(p, a), b));
}

void CELLNODES(NodeRow& row, int m, const Triple& c, const InPlane& inplane) {
  const Triple p = row[0];
  const Triple& a = inplane.dir[0];
  const Triple& b = inplane.dir[1];
  const Triple mb = times(m, b);
  put(row, 2, add(p, c));
  put(row, 3, sub(p, c));
  put(row, 4, add(p, b));
  put(row, 5, sub(p, b));
  putAcrossB(row, 6, p, b, c);
  put(row, 10, mb);
  put(row, 11, add(mb, c));
  put(row, 12, sub(mb, c));
  put(row, 13, sub(mb, a));
  put(row, 14, sub(add(mb, c), a));
  put(row, 15, sub(sub(mb, a), c));
}

void CELLNODES2(NodeRow& row, int m, const Triple& c, const InPlane& inplane) {
  const Triple p = row[0];
  const Triple q = row[9];  // slot 10 as it stands, normally M B from CELLNODES
  const Triple& a = inplane.dir[0];
  const Triple& b = inplane.dir[1];
  put(row, 16, times(m, c));
  put(row, 17, add(p, c));
  put(row, 18, sub(p, c));
  putAcrossB(row, 19, p, b, c);
  put(row, 23, add(q, c));
  put(row, 24, sub(q, c));
  put(row, 25, sub(add(q, c), a));
  put(row, 26, sub(sub(q, a), c));
}

}  // namespace dravo
