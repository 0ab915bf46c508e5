// Run set-up of one record: normalisation, the crystallographic checks and the run header.
#include <algorithm>
#include <cmath>

#include "driver/driver.h"
#include "geometry/geometry.h"

namespace dravo {

namespace {

bool isOneOf(int v, std::initializer_list<int> list) {
  for (int x : list)
    if (v == x) return true;
  return false;
}

// Checks 2 to 9: point group against lattice code (the lattice column of the group's row).
bool latticeFitsGroup(const RunParams& r) {
  const int l = r.inputLatt;
  switch (pointGroup(r.igroup).lattice) {
    case LatticeRule::Any: return true;
    case LatticeRule::NotR: return !r.rhomb;
    case LatticeRule::NotRAB: return !r.rhomb && l != LATT_A && l != LATT_B;
    case LatticeRule::PorR: return l == LATT_P || isRhombohedral(l);
    case LatticeRule::R: return isRhombohedral(l);
    case LatticeRule::P: return l == LATT_P;
    case LatticeRule::PIF: return isOneOf(l, {LATT_P, LATT_I, LATT_F});
  }
  return false;
}

// Checks 10 to 18: point group against cell (the setting column of the group's row). Exact
// comparisons of the values as read.
bool cellFitsGroup(const RunParams& r) {
  const bool rightAlpha = r.alpha == 90.f, rightBeta = r.beta == 90.f, rightGamma = r.gamma == 90.f;
  const bool rightAngles = rightAlpha && rightBeta && rightGamma;
  switch (pointGroup(r.igroup).setting) {
    case CellSetting::Triclinic: return true;
    case CellSetting::MonoclinicB: return rightAlpha && rightGamma;
    case CellSetting::MonoclinicC: return rightAlpha && rightBeta;
    case CellSetting::MonoclinicA: return rightBeta && rightGamma;
    case CellSetting::Orthorhombic: return rightAngles;
    case CellSetting::Tetragonal: return rightAngles && r.a == r.b;
    case CellSetting::HexagonalAxes:
      return r.gamma == 120.f && rightAlpha && rightBeta && r.a == r.b;
    case CellSetting::RhombohedralAxes:
      return r.a == r.b && r.b == r.c && r.alpha == r.beta && r.beta == r.gamma;
    case CellSetting::Cubic: return r.a == r.b && r.b == r.c && rightAngles;
  }
  return false;
}

// A cell that can exist: positive finite lengths, angles strictly between 0 and 180 degrees and
// a direct metric tensor (computed as the cell report computes it) with a positive determinant.
bool cellIsUsable(const RunParams& r) {
  for (float len : {r.a, r.b, r.c})
    if (!std::isfinite(len) || !(len > 0.f)) return false;
  for (float ang : {r.alpha, r.beta, r.gamma})
    if (!std::isfinite(ang) || !(ang > 0.f && ang < 180.f)) return false;
  for (float lim : {r.omega1, r.omega2, r.tollin})
    if (!std::isfinite(lim)) return false;
  const float det = DET3(directMetric(r.a, r.b, r.c, r.alpha, r.beta, r.gamma));
  return std::isfinite(det) && det > 0.f;
}

// Sizes a run can handle (error 8), kept far beyond any crystallographic use:
// - an index bound of more than three digits would not fit the I4 fields that print the
//   element (run header, LAMBDA.OUT), and within them the index arithmetic of the search
//   (products of indices, twin indices times six) stays inside 32 bits;
// - a twin-index limit of more than four digits could never be recorded in LAMBDA.OUT (I4),
//   and a region loop that long would not end in any useful time;
// - more than a million index triples would take days to explore (an element takes about
//   ten milliseconds), so such ranges are refused before the element loop starts.
constexpr int MAXINDEX = 999;
constexpr int MAXNMAX = 9999;
constexpr long long MAXTRIPLES = 1000000;

bool sizesAreUsable(const RunParams& r) {
  if (r.nmax > MAXNMAX || r.nmax < -MAXNMAX) return false;
  long long triples = 1;  // at most 1999^3 once the bounds are checked: no overflow
  for (int k = 0; k < 3; ++k) {
    const int lo = std::min(r.idxmin[k], r.idxmax[k]), hi = std::max(r.idxmin[k], r.idxmax[k]);
    if (lo < -MAXINDEX || hi > MAXINDEX) return false;
    triples *= static_cast<long long>(hi) - lo + 1;
  }
  return triples <= MAXTRIPLES;
}

}  // namespace

void setUpRecord(const InputRecord& rec, RunParams& run) {
  run.igroup = rec.igroup;
  run.inputLatt = rec.latt;
  run.latt = rec.latt;
  run.ikind = rec.ikind;
  run.a = rec.a;
  run.b = rec.b;
  run.c = rec.c;
  run.alpha = rec.alpha;
  run.beta = rec.beta;
  run.gamma = rec.gamma;
  for (int k = 0; k < 3; ++k) {
    run.idxmin[k] = rec.idx[2 * k];
    run.idxmax[k] = rec.idx[2 * k + 1];
  }
  run.nmax = rec.nmax;
  run.omega1 = rec.omega1 < 0.f ? -rec.omega1 : rec.omega1;
  run.omega2 = rec.omega2;
  run.tollin = rec.tollin;

  // Every record is judged afresh for naming a single element.
  run.oneelem = run.idxmin == run.idxmax;
  if (run.oneelem) {
    SIGNFIX(run.idxmin);
    REDUCTION(run.idxmin);
    run.idxmax = run.idxmin;
  }
  const bool knownGroup = run.igroup >= 1 && run.igroup <= 53;
  run.rhomb = isRhombohedral(run.inputLatt) ||
              (knownGroup && pointGroup(run.igroup).rhombohedralLattice);
  run.holo = knownGroup ? pointGroup(run.igroup).holo : 0;
  // A cell in rhombohedral axes is already primitive: the analysis takes it as P.
  if (run.rhomb && knownGroup && pointGroup(run.igroup).setting == CellSetting::RhombohedralAxes)
    run.latt = LATT_P;
}

int recordError(const RunParams& run) {
  if (run.igroup < 1 || run.igroup > 53) return 6;
  if (run.inputLatt < 1 || run.inputLatt > 8) return 3;
  if (!latticeFitsGroup(run)) return 4;
  if (!cellFitsGroup(run)) return 5;
  if (!cellIsUsable(run)) return 7;
  if (!sizesAreUsable(run)) return 8;
  return 0;
}

void writeRunHeader(const RunParams& run, const Output& out) {
  static constexpr const char* kBegin =
      R"(/,/,2X,'/_/_/_/_/_/_/_/_/_/_/_/_/_\_\_\_\_\_\_\_\_\_\_\_\_\_\',/,2X,A80,/,)"
      R"(2X,'Point Group: ',A5,' Bravais lattice type: ',A1,2X,A25,/,)"
      R"(2X,'a = ',F10.4,' b = ',F10.4,' c = ',F10.4,/,)"
      R"(2X,'alpha = ',F7.3,' beta = ',F7.3,' gamma = ',F7.3,/,/,)";
  static constexpr const char* kSinglePlane = R"(2X,'TWIN PLANE analyzed: (',3I4,')',/,/,)";
  static constexpr const char* kPlaneRange =
      R"(2X,'possible TWIN PLANES explored',/,2X,'from (',3I4,') to (',3I4,') ',/,)"
      R"(2X,'(most POSITIVE indices chosen)',/,/,)";
  static constexpr const char* kSingleAxis = R"(2X,'TWIN AXIS analyzed: [',3I4,']',/,/,)";
  static constexpr const char* kAxisRange =
      R"(2X,'possible TWIN AXES explored',/,2X,'from [',3I4,'] to [',3I4,'] ',/,)"
      R"(2X,'(most POSITIVE indices chosen)',/,/,)";
  static constexpr const char* kEnd =
      R"(2X,'in the region LAMBDA (',I3,',',F4.1,' -',F4.1,')',/,)"
      R"(2X,'/_/_/_/_/_/_/_/_/_/_/_/_/_\_\_\_\_\_\_\_\_\_\_\_\_\_\',/,/)";

  const bool planes = run.ikind == 0;
  const char* middle = planes ? (run.oneelem ? kSinglePlane : kPlaneRange)
                              : (run.oneelem ? kSingleAxis : kAxisRange);
  const LatticeType& lt = latticeType(run.inputLatt);
  FieldValues values = {run.title, pointGroup(run.igroup).sym, lt.letter, lt.setname,
                        run.a,     run.b,                      run.c,     run.alpha,
                        run.beta,  run.gamma};
  for (int v : run.idxmin) values.emplace_back(v);
  if (!run.oneelem)
    for (int v : run.idxmax) values.emplace_back(v);
  values.insert(values.end(), {run.nmax, run.omega1, run.omega2});
  out.both.write(std::string(kBegin) + middle + kEnd, values);
}

}  // namespace dravo
