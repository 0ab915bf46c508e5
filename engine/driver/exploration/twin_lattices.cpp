// The twin lattice of every reported pair of an element: the mesh of its plane and the period
// of its direction, the symmetry elements among them, the centring of the twin lattice and its
// classification; or the twinning type of a single pair of twin index 1, which has no lattice
// to build.
#include <cmath>

#include "driver/exploration/exploration.h"
#include "geometry/geometry.h"
#include "search/search.h"
#include "twinlattice/twinlattice.h"

namespace dravo {

namespace {

// Metric symmetry code of the idealised twin lattice: the cell (mesh vector 1, the direction
// exactly normal to the mesh, mesh vector 2) with lengths p1, c, p2 and the mesh angle `ang`
// (radians).
int idealisedHolot(float p1, float c, float p2, float ang, const RunParams& run) {
  int holot = 0;
  float dev = 0.f;  // scratch
  CELLSYM(p1, c, p2, 90.f, ang * RADDEG, 90.f, holot, EPS, run.tollin, dev, run.rhomb);
  return holot;
}

// Step 5 of the result report: a single pair of twin index 1 is named by its obliquity and,
// at zero obliquity, by whether its element is a listed symmetry plane of the holohedry.
int indexOneTwinType(const RunParams& run, const TwinPair& pair) {
  if (!(pair.obliquity < 0.01f)) return 3;  // pseudo-merohedry
  const Triple element = run.ikind == 0 ? pair.plane : pair.direction;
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
  INPDIR(cell.gprim, ang, p1, p2, pair.planeP, false, st.inplane);
  const Vec3 dir = toReal(pair.directionP);
  const float c = std::sqrt(SCALPR(cell.gprim, dir, dir));

  // 6.3 the idealised twin lattice, direction exactly normal to the mesh.
  int holot = idealisedHolot(p1, c, p2, ang, run);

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
  // (Group 3 (R) always has a rhombohedral lattice: its checks admit no other.)
  const int g = run.igroup == 25 && run.rhomb ? 26 : run.igroup;

  block.group = g;

  // 6.6 and 6.7: plane and direction both symmetry elements leave nothing to analyse.
  block.planeIsSymmetry = SYMELEM(g, pair.plane, ElementKind::Plane);
  block.directionIsSymmetry = SYMELEM(g, pair.direction, ElementKind::Axis);
  if (block.planeIsSymmetry && block.directionIsSymmetry) return block;
  block.analysed = true;

  // 6.8 the element of the other kind.
  block.otherElement = pair.plane;
  if (run.ikind == 0) {
    block.otherElement = pair.direction;
    REDUCTION(block.otherElement);
  }

  // 6.9 centring of the twin lattice.
  Triple uvw = pair.directionP;
  const TwinLatticeCentring centring =
      TWINLAT(pair.obliquity, pair.twinIndex, pair.planeP, uvw, run.holo, 'P', st.inplane);
  block.inconsistentCentring = centring.inconsistent;
  pair.directionP = uvw;
  char letter = centring.letter;

  // A rhombic mesh taken by its rectangular cell, with an even N, leaves nodes of the twin
  // lattice at quarter positions of the cell (D1, [uvw], D2), which no letter names: the cell then
  // starts from the primitive basis of the mesh, and the idealised twin lattice is that cell with
  // [uvw] normal to the mesh and its centring node kept (the cell of the sublattice of index 2n
  // above would give the rectangular mesh's higher symmetry).
  if (mendTwinLatticeStart(pair.planeP, uvw, st.inplane, letter)) {
    const Vec3 m1 = toReal(st.inplane.dir[0]), m2 = toReal(st.inplane.dir[1]);
    holot = idealisedHolot(std::sqrt(SCALPR(cell.gprim, m1, m1)), c,
                           std::sqrt(SCALPR(cell.gprim, m2, m2)), ANGCAL(cell.gprim, m2, m1), run);
  }

  // 6.10 the basis of the twin lattice in conventional-cell components.
  for (Triple& d : st.inplane.dir) {
    Triple conv = d;
    TRANSIDX(d, conv, run.latt, DIRECTION_PRIM_TO_CONV);
    d = conv;
  }
  Triple uvwConv{};
  TRANSIDX(uvw, uvwConv, run.latt, DIRECTION_PRIM_TO_CONV);
  pair.direction = uvwConv;

  // 6.11 classification.
  const FinalContext ctx{run, cell, st.inplane};
  block.final = FINAL(ctx, cell.gconv, pair.obliquity, run.holo, holot, pair.twinIndex, pair.plane,
                      pair.direction, centring.flag, letter, run.rhomb);
  return block;
}

}  // namespace

void analyseTwinLattices(ExplorationState& st, ElementResult& result) {
  const PairTable& pairs = st.pairs;
  if (pairs.npairs == 1 && pairs.pair[0].twinIndex == 1) {
    result.indexOneType = indexOneTwinType(st.run, pairs.pair[0]);
    return;
  }
  for (int k = 1; k <= pairs.npairs; ++k) result.twinLattices.push_back(analyseTwinLattice(st, k));
}

}  // namespace dravo
