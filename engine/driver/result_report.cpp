// Result report of one analysed element: the located pairs, the effective twin index of a
// hybrid twin, and the twin lattice analysis of every pair.
#include <cmath>

#include "driver/driver.h"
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

FieldValues tripleValues(const Triple& t) { return {t[0], t[1], t[2]}; }

// Metric symmetry code of the idealised twin lattice: the cell (mesh vector 1, the direction
// exactly normal to the mesh, mesh vector 2) with lengths p1, c, p2 and the mesh angle `ang`
// (radians).
int idealisedHolot(float p1, float c, float p2, float ang, const RunParams& run) {
  int holot = 0;
  float dev = 0.f;  // scratch
  CELLSYM(p1, c, p2, 90.f, ang * RADDEG, 90.f, holot, EPS, run.tollin, dev, run.rhomb);
  return holot;
}

// Step 1: no region step gave a pair.
void writeNoResult(const RunParams& run, const Triple& pelem, const Output& out) {
  const char* axis =
      "/,/,2X,'NO RATIONAL ELEMENT (QUASI)-NORMAL TO [',3I4,'] FOUND IN THE REGION LAMBDA(',I3,"
      "',',F4.1,')',/,2X,'TRY ','TO INCREASE THOSE LIMITS IF YOU THINK THAT THIS IS A POSSIBLE "
      "TWIN ELEMENT'";
  const char* plane =
      "/,/,2X,'NO RATIONAL ELEMENT (QUASI)-NORMAL TO (',3I4,') FOUND IN THE REGION LAMBDA(',I3,"
      "',',F4.1,')',/,2X,'TRY ''TO INCREASE THOSE LIMITS IF YOU THINK THAT THIS IS A POSSIBLE "
      "TWIN ELEMENT'";
  out.both.write(run.ikind != 0 ? axis : plane,
                 {pelem[0], pelem[1], pelem[2], run.nmax, run.omega2});
}

// Step 5: a single pair of twin index 1 is named here; no twin lattice to build.
void writeIndexOneTwin(const RunParams& run, const TwinPair& pair, const Output& out) {
  if (pair.np[6] < 0.01f) {
    const Triple element = run.ikind == 0 ? planeOf(pair.c) : directionOf(pair.c);
    const PointGroup& hol = pointGroup(run.holo);
    bool listed = false;
    for (int i = 0; i < hol.nplanes; ++i) listed = listed || hol.planes[i] == element;
    out.rep.write(listed ? "2X,'TWINNING BY SYNGONIC MEROHEDRY'"
                         : "2X,'TWINNING BY METRIC MEROHEDRY'");
  } else {
    out.rep.write("2X,'TWINNING BY PSEUDO-MEROHEDRY'");
  }
}

// Step 6 for pair k (counted from 1).
void analyseTwinLattice(EngineState& st, int k, std::vector<char>& letters, Mat3& cum,
                        const Output& out) {
  const RunParams& run = st.run;
  const CellMetrics& cell = st.cell;
  TwinPair& pair = st.pairs.pair[k - 1];
  const bool axes = run.ikind != 0;

  // 6.1 heading.
  if (st.pairs.npairs == 1)
    out.rep.write("/,/,2X,' *** ANALYSIS OF THE TWIN LATTICE ***'");
  else
    out.rep.write("/,/,2X,' *** ANALYSIS OF THE SUBLATTICE No. ',I2,' OF THE HYBRID TWIN ***'",
                  {k});

  // 6.2 the mesh of the plane and the period of the direction.
  float ang = 0.f, p1 = 0.f, p2 = 0.f;
  INPDIR(cell.gprim, ang, p1, p2, planeOf(pair.p), false, st.inplane);
  const Vec3 dir = toReal(directionOf(pair.p));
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
  int g = run.igroup;
  if (run.igroup == 25 && run.rhomb) g = 26;
  if (run.igroup == 26 && !run.rhomb) g = 25;

  // 6.6 the twin element, once more when the direction is no symmetry element either.
  const char* axisLine = "2X,'Twin axis: [',3I4,']'";
  const char* planeLine = "2X,'Twin plane: (',3I4,')'";
  const FieldValues element =
      axes ? tripleValues(directionOf(pair.c)) : tripleValues(planeOf(pair.c));
  int count = 2;
  SYMELEM(g, planeOf(pair.c), 2, count, out);
  if (count == 2) out.rep.write(axes ? axisLine : planeLine, element);
  const int before = count;
  SYMELEM(g, directionOf(pair.c), 1, count, out);
  if (count == before)
    out.rep.write(axes ? "/,2X,'Twin axis: [',3I4,']'" : "/,2X,'Twin plane: (',3I4,')'",
                  element);

  // 6.7 plane and direction both symmetry elements: nothing to analyse.
  if (count == 0) return;

  // 6.8 the element of the other kind.
  if (axes) {
    out.rep.write("2X,'Lattice plane (quasi)-perpendicular to the twin axis: (',3I4,')'",
                  tripleValues(planeOf(pair.c)));
  } else {
    Triple v = directionOf(pair.c);
    REDUCTION(v);
    out.rep.write(
        "2X,'Lattice direction (quasi)-perpendicular do the twin place: [',3I4,']'",
        tripleValues(v));
  }

  // 6.9 centring of the twin lattice.
  bool flag = false;
  Triple uvw = directionOf(pair.p);
  TWINLAT(pair.np[6], pair.p[7], k, planeOf(pair.p), uvw, run.holo, flag, letters, st.inplane,
          out);
  setDirection(pair.p, uvw);

  // A rhombic mesh taken by its rectangular cell, with an even N, leaves nodes of the twin
  // lattice at quarter positions of the cell (D1, [uvw], D2), which no letter names: the cell then
  // starts from the primitive basis of the mesh, and the idealised twin lattice is that cell with
  // [uvw] normal to the mesh and its centring node kept (the cell of the sublattice of index 2n
  // above would give the rectangular mesh's higher symmetry).
  if (mendTwinLatticeStart(planeOf(pair.p), uvw, st.inplane, letters[k - 1])) {
    const Vec3 m1 = toReal(st.inplane.dir[0]), m2 = toReal(st.inplane.dir[1]);
    holot = idealisedHolot(std::sqrt(SCALPR(cell.gprim, m1, m1)), c,
                           std::sqrt(SCALPR(cell.gprim, m2, m2)), ANGCAL(cell.gprim, m2, m1), run);
  }

  // 6.10 the basis of the twin lattice in conventional-cell components.
  for (Triple& d : st.inplane.dir) {
    Triple conv = d;
    TRANSIDX(d, conv, run.latt, 4);
    d = conv;
  }
  Triple uvwConv{};
  TRANSIDX(uvw, uvwConv, run.latt, 4);
  setDirection(pair.c, uvwConv);

  // 6.11 classification. FINAL sets the multiplicity from the letter of the final cell.
  int mult = 1;
  FinalContext ctx{run, cell, st.inplane, st.twcell, out};
  FINAL(ctx, cell.gconv, cum, pair.np[6], k, run.holo, holot, pair.p[7], planeOf(pair.c),
        directionOf(pair.c), flag, letters, run.rhomb, mult);
}

}  // namespace

void writeResultReport(EngineState& st, const ElementToExplore& el,
                       const ExplorationOutcome& outcome, std::vector<char>& letters, Mat3& cum,
                       const Output& out) {
  const RunParams& run = st.run;
  PairTable& pairs = st.pairs;
  if (outcome.nsteps == 0) {
    writeNoResult(run, el.pelem, out);
    return;
  }

  // Steps 2 to 4: the pair list.
  out.rep.write(pairs.npairs == 1 ? "/,/,2X,'Pair of twin elements located'"
                                  : "/,/,2X,'Pairs of twin elements located'");
  for (int k = 1; k <= pairs.npairs; ++k) {
    const TwinPair& pair = pairs.pair[k - 1];
    Triple v = directionOf(pair.c);
    if (run.ikind == 0) REDUCTION(v);
    const Triple hkl = planeOf(pair.c);
    out.rep.write("3X,'No. ',I3,' (hkl) = ',3I4,/,10X,' [uvw] = ',3I4,/,10X,' Twin index: ',I3,"
                  "' Obliquity:',F6.2",
                  {k, hkl[0], hkl[1], hkl[2], v[0], v[1], v[2], pair.p[7], pair.np[6]});
  }
  if (pairs.npairs > 1) {
    out.rep.write("/,2X,'Effective Twin Index: ',F5.1", {outcome.eti});
    FieldValues components;
    for (int k = 0; k < pairs.npairs; ++k) components.emplace_back(pairs.pair[k].np[6]);
    out.rep.write("2X,'Components of the obliquity: ',10(F5.2,2X)", components);
  }

  if (pairs.npairs == 1 && pairs.pair[0].p[7] == 1) {
    writeIndexOneTwin(run, pairs.pair[0], out);
    return;
  }
  for (int k = 1; k <= pairs.npairs; ++k) analyseTwinLattice(st, k, letters, cum, out);
}

}  // namespace dravo
