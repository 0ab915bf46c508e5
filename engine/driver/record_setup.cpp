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

// Groups 26, 28, 30, 34, 38 are the rhombohedral settings given in rhombohedral axes.
bool givenInRhombohedralAxes(int g) { return isOneOf(g, {26, 28, 30, 34, 38}); }

// Groups 29, 30, 33, 34, 37, 38 (32, 3m, -3m in both settings) describe a rhombohedral lattice.
bool rhombohedralGroup(int g) { return isOneOf(g, {29, 30, 33, 34, 37, 38}); }

// Checks 2 to 9: point group against lattice code.
bool latticeFitsGroup(const RunParams& r) {
  const int g = r.igroup, l = r.inputLatt;
  if (g >= 12 && g <= 16 && r.rhomb) return false;
  if (g >= 17 && g <= 24 && (r.rhomb || l == 5 || l == 6)) return false;
  if (g >= 25 && g <= 40 && !isOneOf(l, {1, 3, 8})) return false;
  if (isOneOf(g, {29, 30, 33, 34, 37, 38}) && l == 1) return false;
  if (g >= 41 && g <= 48 && l != 1) return false;
  if (g >= 49 && !isOneOf(l, {1, 2, 4})) return false;
  if (isOneOf(g, {31, 32, 35, 36, 39, 40}) && l != 1) return false;
  if (isOneOf(g, {26, 28}) && !isOneOf(l, {3, 8})) return false;
  return true;
}

// Checks 10 to 18: point group against cell. Exact comparisons of the values as read.
bool cellFitsGroup(const RunParams& r) {
  const int g = r.igroup;
  const bool rightAlpha = r.alpha == 90.f, rightBeta = r.beta == 90.f, rightGamma = r.gamma == 90.f;
  const bool hexagonal = r.gamma == 120.f && rightAlpha && rightBeta && r.a == r.b;
  if (isOneOf(g, {3, 6, 9}) && !(rightAlpha && rightGamma)) return false;
  if (isOneOf(g, {4, 7, 10}) && !(rightAlpha && rightBeta)) return false;
  if (isOneOf(g, {5, 8, 11}) && !(rightBeta && rightGamma)) return false;
  if (g >= 12 && g <= 16 && !(rightAlpha && rightBeta && rightGamma)) return false;
  if (g >= 17 && g <= 24 && !(rightAlpha && rightBeta && rightGamma && r.a == r.b)) return false;
  if (isOneOf(g, {26, 28, 30, 34, 38}) &&
      !(r.a == r.b && r.b == r.c && r.alpha == r.beta && r.beta == r.gamma))
    return false;
  if (isOneOf(g, {25, 27, 29, 31, 32, 33, 35, 36, 37, 39, 40}) && !hexagonal) return false;
  if (g >= 41 && g <= 48 && !hexagonal) return false;
  if (g >= 49 && !(r.a == r.b && r.b == r.c && rightAlpha && rightBeta && rightGamma)) return false;
  return true;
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
  run.rhomb = run.inputLatt == 3 || run.inputLatt == 8 || rhombohedralGroup(run.igroup);
  run.holo = (run.igroup >= 1 && run.igroup <= 53) ? pointGroup(run.igroup).holo : 0;
  // A cell in rhombohedral axes is already primitive: the analysis takes it as P.
  if (run.rhomb && givenInRhombohedralAxes(run.igroup)) run.latt = 1;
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
