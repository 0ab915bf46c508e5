// The twin lattice of every reported pair of an element: the mesh of its plane and the period
// of its direction, the symmetry elements among them, the centring of the twin lattice and its
// classification; or the twinning type of a single pair of twin index 1, which has no lattice
// to build.
#include <cmath>

#include "driver/exploration.h"
#include "geometry/geometry.h"
#include "search/search.h"
#include "twinlattice/twinlattice.h"

namespace dravo {

namespace {

Triple planeOf(const std::array<int, 8>& p) { return {p[0], p[1], p[2]}; }
Triple directionOf(const std::array<int, 8>& p) { return {p[3], p[4], p[5]}; }
Triple planeOf(const std::array<int, 6>& c) { return {c[0], c[1], c[2]}; }
Triple directionOf(const std::array<int, 6>& c) { return {c[3], c[4], c[5]}; }

void setDirection(std::array<int, 8>& p, const Triple& t) {
  p[3] = t[0], p[4] = t[1], p[5] = t[2];
}
void setDirection(std::array<int, 6>& c, const Triple& t) {
  c[3] = t[0], c[4] = t[1], c[5] = t[2];
}

// Step 5 of the result report: a single pair of twin index 1 is named by its obliquity and,
// at zero obliquity, by whether its element is a listed symmetry plane of the holohedry.
int indexOneTwinType(const RunParams& run, const TwinPair& pair) {
  if (!(pair.np[6] < 0.01f)) return 3;  // pseudo-merohedry
  const Triple element = run.ikind == 0 ? planeOf(pair.c) : directionOf(pair.c);
  const PointGroup& hol = pointGroup(run.holo);
  for (int i = 0; i < hol.nplanes; ++i)
    if (hol.planes[i] == element) return 1;  // syngonic merohedry
  return 2;                                  // metric merohedry
}

// Step 6 for pair k (counted from 1).
TwinLatticeBlock analyseTwinLattice(ExplorationState& st, int k) {
  const RunParams& run = st.run;
  const CellMetrics& cell = st.cell;
  TwinPair& pair = st.pairs.pair[k - 1];
  TwinLatticeBlock block;
  block.pair = k;

  // 6.2 the mesh of the plane and the period of the direction.
  float ang = 0.f, p1 = 0.f, p2 = 0.f;
  INPDIR(cell.gprim, ang, p1, p2, planeOf(pair.p), false, st.inplane);
  const Vec3 dir = toReal(directionOf(pair.p));
  const float c = std::sqrt(SCALPR(cell.gprim, dir, dir));

  // 6.3 the idealised twin lattice, direction exactly normal to the mesh.
  int holot = 0;
  float dev = 0.f;
  CELLSYM(p1, c, p2, 90.f, ang * RADDEG, 90.f, holot, EPS, run.tollin, dev, run.rhomb);

  // 6.4 right-handed (first in-plane direction, direction, second in-plane direction).
  Mat3 basis{};
  const Vec3 d1 = toReal(st.inplane.dir[0]), d2 = toReal(st.inplane.dir[1]);
  for (int i = 0; i < 3; ++i) {
    basis[at(i + 1, 1)] = d1[i];
    basis[at(i + 1, 2)] = dir[i];
    basis[at(i + 1, 3)] = d2[i];
  }
  if (DET3(basis) < 0.f) std::swap(st.inplane.dir[0], st.inplane.dir[1]);

  // 6.5 group 3 is looked up in the setting of the lattice.
  int g = run.igroup;
  if (run.igroup == 25 && run.rhomb) g = 26;
  if (run.igroup == 26 && !run.rhomb) g = 25;

  block.group = g;

  // 6.6 and 6.7: plane and direction both symmetry elements leave nothing to analyse.
  block.planeIsSymmetry = SYMELEM(g, planeOf(pair.c), ElementKind::Plane);
  block.directionIsSymmetry = SYMELEM(g, directionOf(pair.c), ElementKind::Axis);
  if (block.planeIsSymmetry && block.directionIsSymmetry) return block;
  block.analysed = true;

  // 6.8 the element of the other kind.
  block.otherElement = planeOf(pair.c);
  if (run.ikind == 0) {
    block.otherElement = directionOf(pair.c);
    REDUCTION(block.otherElement);
  }

  // 6.9 centring of the twin lattice.
  Triple uvw = directionOf(pair.p);
  const TwinLatticeCentring centring =
      TWINLAT(pair.np[6], pair.p[7], planeOf(pair.p), uvw, run.holo, 'P', st.inplane);
  block.inconsistentCentring = centring.inconsistent;
  setDirection(pair.p, uvw);

  // 6.10 the basis of the twin lattice in conventional-cell components.
  for (Triple& d : st.inplane.dir) {
    Triple conv = d;
    TRANSIDX(d, conv, run.latt, 4);
    d = conv;
  }
  Triple uvwConv{};
  TRANSIDX(uvw, uvwConv, run.latt, 4);
  setDirection(pair.c, uvwConv);

  // 6.11 classification.
  const FinalContext ctx{run, cell, st.inplane};
  block.final = FINAL(ctx, cell.gconv, pair.np[6], run.holo, holot, pair.p[7], planeOf(pair.c),
                      directionOf(pair.c), centring.flag, centring.letter, run.rhomb);
  return block;
}

}  // namespace

void analyseTwinLattices(ExplorationState& st, ElementResult& result) {
  const PairTable& pairs = st.pairs;
  if (pairs.npairs == 1 && pairs.pair[0].p[7] == 1) {
    result.indexOneType = indexOneTwinType(st.run, pairs.pair[0]);
    return;
  }
  for (int k = 1; k <= pairs.npairs; ++k) result.twinLattices.push_back(analyseTwinLattice(st, k));
}

}  // namespace dravo
