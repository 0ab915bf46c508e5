// The twin lattice of every reported pair of an element: the mesh of its plane and the period
// of its direction, the symmetry elements among them, the centring of the twin lattice and its
// classification; or the twinning type of a single pair of twin index 1, which has no lattice
// to build.
#include <cmath>

#include "analysis/exploration.h"
#include "lattice/lattice.h"
#include "search/search.h"
#include "twinlattice/twinlattice.h"

namespace dravo {

namespace {

// Metric symmetry code of the idealised twin lattice: the cell (mesh vector 1, the direction
// exactly normal to the mesh, mesh vector 2) with lengths p1, c, p2 and the mesh angle `ang`
// (radians).
int idealisedHolot(float p1, float c, float p2, float ang, const RunParams& run) {
  return CELLSYM(p1, c, p2, 90.f, ang * RADDEG, 90.f, EPS, run.tollin, run.rhomb).code;
}

// Step 5 of the result report: a single pair of twin index 1 is named by its obliquity and, at
// zero obliquity, by whether its twin operation (the reflection through the plane, or the
// two-fold rotation about the axis) is an operation of the holohedry of the lattice.
int indexOneTwinType(const RunParams& run, const TwinPair& pair) {
  if (!(pair.obliquity < 0.01f)) return 3;  // pseudo-merohedry
  const Triple& element = run.kind == ElementKind::Plane ? pair.plane : pair.direction;
  if (SYMELEM(run.holo, element, run.kind))
    return 1;  // syngonic merohedry
  return 2;    // metric merohedry
}

// Step 6 for pair k (counted from 1); the pair's direction is changed on the way.
TwinLatticeBlock analyseTwinLattice(const RunParams& run, const CellMetrics& cell, TwinPair& pair,
                                    int k) {
  InPlane inplane;  // of the pair's plane
  TwinLatticeBlock block;
  block.pair = k;

  // 6.2 the mesh of the plane and the period of the direction.
  float ang = 0.f, p1 = 0.f, p2 = 0.f;
  INPDIR(cell.gprim, ang, p1, p2, pair.planeP, false, inplane);
  const Vec3 dir = toReal(pair.directionP);
  const float c = std::sqrt(SCALPR(cell.gprim, dir, dir));

  // 6.3 the idealised twin lattice, direction exactly normal to the mesh.
  int holot = idealisedHolot(p1, c, p2, ang, run);

  // 6.4 right-handed (first in-plane direction, direction, second in-plane direction).
  Mat3 basis{};
  const Vec3 d1 = toReal(inplane.dir[0]), d2 = toReal(inplane.dir[1]);
  for (int i = 0; i < 3; ++i) {
    basis[at(i + 1, 1)] = d1[i];
    basis[at(i + 1, 2)] = dir[i];
    basis[at(i + 1, 3)] = d2[i];
  }
  if (DET3(basis) < 0.f) std::swap(inplane.dir[0], inplane.dir[1]);

  // 6.5 to 6.7: the symmetry elements of the crystal's point group, asked in the conventional
  // cell; plane and direction both symmetry elements leave nothing to analyse.
  const int g = run.igroup;
  block.group = g;
  block.planeIsSymmetry = SYMELEM(g, pair.plane, ElementKind::Plane);
  block.directionIsSymmetry = SYMELEM(g, pair.direction, ElementKind::Axis);
  if (block.planeIsSymmetry && block.directionIsSymmetry) return block;
  block.analysed = true;

  // 6.8 the element of the other kind.
  block.otherElement = pair.plane;
  if (run.kind == ElementKind::Plane) {
    block.otherElement = pair.direction;
    REDUCTION(block.otherElement);
  }

  // 6.9 centring of the twin lattice; its flag asks of the plane in the conventional cell.
  const int holohedry = run.holo;
  Triple uvw = pair.directionP;
  const TwinLatticeCentring centring =
      TWINLAT(pair.obliquity, pair.twinIndex, pair.plane, uvw, holohedry, 'P', inplane);
  block.inconsistentCentring = centring.inconsistent;
  pair.directionP = uvw;
  char letter = centring.letter;

  // A rhombic mesh taken by its rectangular cell, with an even N, leaves nodes of the twin
  // lattice at quarter positions of the cell (D1, [uvw], D2), which no letter names: the cell then
  // starts from the primitive basis of the mesh, and the idealised twin lattice is that cell with
  // [uvw] normal to the mesh and its centring node kept (the cell of the sublattice of index 2n
  // above would give the rectangular mesh's higher symmetry).
  if (mendTwinLatticeStart(pair.planeP, uvw, inplane, letter)) {
    const Vec3 m1 = toReal(inplane.dir[0]), m2 = toReal(inplane.dir[1]);
    holot = idealisedHolot(std::sqrt(SCALPR(cell.gprim, m1, m1)), c,
                           std::sqrt(SCALPR(cell.gprim, m2, m2)), ANGCAL(cell.gprim, m2, m1), run);
  }

  // 6.10 the basis of the twin lattice in conventional-cell components.
  for (Triple& d : inplane.dir) {
    Triple conv = d;
    TRANSIDX(d, conv, run.latt, DIRECTION_PRIM_TO_CONV);
    d = conv;
  }
  Triple uvwConv{};
  TRANSIDX(uvw, uvwConv, run.latt, DIRECTION_PRIM_TO_CONV);
  pair.direction = uvwConv;

  // 6.11 classification.
  const FinalContext ctx{run, cell, inplane};
  block.final = FINAL(ctx, cell.gconv, pair.obliquity, holohedry, holot, pair.twinIndex, pair.plane,
                      pair.direction, centring.flag, letter, run.rhomb);
  return block;
}

}  // namespace

TwinLatticeAnalysis analyseTwinLattices(const RunParams& run, const CellMetrics& cell,
                                        std::vector<TwinPair> pairs) {
  TwinLatticeAnalysis analysis;
  if (pairs.size() == 1 && pairs[0].twinIndex == 1) {
    analysis.indexOneType = indexOneTwinType(run, pairs[0]);
    return analysis;
  }
  for (std::size_t k = 0; k < pairs.size(); ++k)
    analysis.blocks.push_back(analyseTwinLattice(run, cell, pairs[k], static_cast<int>(k) + 1));
  return analysis;
}

}  // namespace dravo
