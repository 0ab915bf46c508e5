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

// Groups 29, 30, 33, 34, 37, 38 (32, 3m, -3m in both settings) describe a rhombohedral lattice.
bool rhombohedralGroup(int g) { return isOneOf(g, {29, 30, 33, 34, 37, 38}); }

// A fault of value `position` of the record (0: of no single value).
InputFault fault(int error, const InputRecord& rec, int number, int position, std::string what) {
  InputFault f;
  f.error = error;
  f.record = number;
  f.detail = "record " + std::to_string(number) + ": " + std::move(what);
  f.position = position;
  if (position >= 1 && position <= NRECORDVALUES) {
    f.field = recordValueName(position);
    f.value = rec.text[position - 1];
  }
  return f;
}

// Positions of the values in a record.
enum Position {
  P_IGROUP = 1, P_LATT, P_IKIND, P_A, P_B, P_C, P_ALPHA, P_BETA, P_GAMMA,
  P_IDXMIN1, P_IDXMAX1, P_IDXMIN2, P_IDXMAX2, P_IDXMIN3, P_IDXMAX3,
  P_NMAX, P_OMEGA1, P_OMEGA2, P_TOLLIN
};

// "FIELD = text" of value `position` as written in the file.
std::string named(const InputRecord& rec, int position) {
  return std::string(recordValueName(position)) + " = " + rec.text[position - 1];
}

std::string groupName(int g) {
  std::string sym = pointGroup(g).sym;
  while (!sym.empty() && sym.back() == ' ') sym.pop_back();
  while (!sym.empty() && sym.front() == ' ') sym.erase(0, 1);
  return "point group " + std::to_string(g) + " (" + sym + ")";
}

const char* latticeName(int l) {
  static const char* const names[8] = {"P", "I", "R (obverse)", "F", "A", "B", "C", "R (reverse)"};
  return l >= 1 && l <= 8 ? names[l - 1] : "?";
}

// Checks 2 to 9: point group against lattice code. The lattices the group allows, or nullptr.
const char* latticeRuleBroken(const RunParams& r) {
  const int g = r.igroup, l = r.latt;
  if (g >= 12 && g <= 16 && r.rhomb) return "a lattice other than R";
  if (g >= 17 && g <= 24 && (r.rhomb || l == 5 || l == 6)) return "lattice P, I, F or C";
  if (g >= 25 && g <= 40 && !isOneOf(l, {1, 3, 8})) return "lattice P or R";
  if (isOneOf(g, {29, 30, 33, 34, 37, 38}) && l == 1) return "lattice R";
  if (g >= 41 && g <= 48 && l != 1) return "lattice P";
  if (g >= 49 && !isOneOf(l, {1, 2, 4})) return "lattice P, I or F";
  if (isOneOf(g, {31, 32, 35, 36, 39, 40}) && l != 1) return "lattice P";
  if (isOneOf(g, {26, 28}) && !isOneOf(l, {3, 8})) return "lattice R";
  return nullptr;
}

// One equality a cell rule asks for: the value at `position` must equal `want`.
struct CellCondition {
  int position;
  float value, want;
};

// Checks 10 to 18: point group against cell, exact comparisons of the values as read. The
// requirement that the group's cell breaks and the first value that breaks it.
struct CellRule {
  const char* requirement = nullptr;
  int position = 0;
};

CellRule firstBroken(const char* requirement, std::initializer_list<CellCondition> conditions) {
  for (const CellCondition& c : conditions)
    if (!(c.value == c.want)) return {requirement, c.position};
  return {};
}

CellRule cellRuleBroken(const RunParams& r) {
  const int g = r.igroup;
  const float a = r.a, b = r.b, c = r.c, al = r.alpha, be = r.beta, ga = r.gamma;
  if (isOneOf(g, {3, 6, 9}))
    return firstBroken("ALPHA = GAMMA = 90", {{P_ALPHA, al, 90.f}, {P_GAMMA, ga, 90.f}});
  if (isOneOf(g, {4, 7, 10}))
    return firstBroken("ALPHA = BETA = 90", {{P_ALPHA, al, 90.f}, {P_BETA, be, 90.f}});
  if (isOneOf(g, {5, 8, 11}))
    return firstBroken("BETA = GAMMA = 90", {{P_BETA, be, 90.f}, {P_GAMMA, ga, 90.f}});
  if (g >= 12 && g <= 16)
    return firstBroken("ALPHA = BETA = GAMMA = 90",
                       {{P_ALPHA, al, 90.f}, {P_BETA, be, 90.f}, {P_GAMMA, ga, 90.f}});
  if (g >= 17 && g <= 24)
    return firstBroken("ALPHA = BETA = GAMMA = 90 and A = B",
                       {{P_ALPHA, al, 90.f}, {P_BETA, be, 90.f}, {P_GAMMA, ga, 90.f}, {P_B, b, a}});
  if (isOneOf(g, {26, 28, 30, 34, 38}))
    return firstBroken("A = B = C and ALPHA = BETA = GAMMA",
                       {{P_B, b, a}, {P_C, c, b}, {P_BETA, be, al}, {P_GAMMA, ga, be}});
  if (isOneOf(g, {25, 27, 29, 31, 32, 33, 35, 36, 37, 39, 40}) || (g >= 41 && g <= 48))
    return firstBroken("ALPHA = BETA = 90, GAMMA = 120 and A = B",
                       {{P_ALPHA, al, 90.f}, {P_BETA, be, 90.f}, {P_GAMMA, ga, 120.f},
                        {P_B, b, a}});
  if (g >= 49)
    return firstBroken("A = B = C and ALPHA = BETA = GAMMA = 90",
                       {{P_B, b, a}, {P_C, c, b}, {P_ALPHA, al, 90.f}, {P_BETA, be, 90.f},
                        {P_GAMMA, ga, 90.f}});
  return {};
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

// Error 7: a cell that can exist (positive finite lengths, angles strictly between 0 and 180
// degrees, a direct metric tensor computed as the cell report computes it with a positive
// determinant), limits that are numbers, and limits that mean something.
InputFault cellOrLimitFault(const InputRecord& rec, const RunParams& r, int number) {
  const float lengths[3] = {r.a, r.b, r.c};
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(lengths[k]) || !(lengths[k] > 0.f))
      return fault(7, rec, number, P_A + k, named(rec, P_A + k) + " must be a number above 0");
  const float angles[3] = {r.alpha, r.beta, r.gamma};
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(angles[k]) || !(angles[k] > 0.f && angles[k] < 180.f))
      return fault(7, rec, number, P_ALPHA + k,
                   named(rec, P_ALPHA + k) + " must be above 0 and below 180 degrees");
  const float limits[3] = {r.omega1, r.omega2, r.tollin};
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(limits[k]))
      return fault(7, rec, number, P_OMEGA1 + k, named(rec, P_OMEGA1 + k) + " must be a number");
  const float det = DET3(directMetric(r.a, r.b, r.c, r.alpha, r.beta, r.gamma));
  if (!(std::isfinite(det) && det > 0.f))
    return fault(7, rec, number, 0,
                 "the cell A, B, C, ALPHA, BETA, GAMMA spans no volume that single precision "
                 "can hold (its metric determinant is not a positive number)");

  // Limits that cannot mean anything. OMEGA1 is compared after its sign was dropped.
  std::string omega1 = rec.text[P_OMEGA1 - 1];
  if (!omega1.empty() && omega1[0] == '-') omega1.erase(0, 1);
  if (r.omega1 > r.omega2)
    return fault(7, rec, number, P_OMEGA1,
                 "OMEGA1 " + omega1 + " is above OMEGA2 " + rec.text[P_OMEGA2 - 1]);
  if (r.omega2 > 90.f)
    return fault(7, rec, number, P_OMEGA2,
                 "OMEGA2 " + rec.text[P_OMEGA2 - 1] + " is above 90 degrees (an obliquity "
                 "never exceeds 90)");
  if (r.nmax < 1)
    return fault(7, rec, number, P_NMAX, "NMAX " + rec.text[P_NMAX - 1] + " is below 1");
  if (r.tollin < 0.f)
    return fault(7, rec, number, P_TOLLIN, "TOLLIN " + rec.text[P_TOLLIN - 1] + " is negative");
  bool zeroElement = true;
  for (int v : rec.idx)
    if (v != 0) zeroElement = false;
  if (zeroElement)
    return fault(7, rec, number, P_IDXMIN1,
                 "the single element (0 0 0) is no lattice element: give an element or a range");
  return {};
}

InputFault sizeFault(const InputRecord& rec, const RunParams& r, int number) {
  if (r.nmax > MAXNMAX || r.nmax < -MAXNMAX)
    return fault(8, rec, number, P_NMAX,
                 "NMAX " + rec.text[P_NMAX - 1] + " is above " + std::to_string(MAXNMAX));
  long long triples = 1;  // at most 1999^3 once the bounds are checked: no overflow
  for (int k = 0; k < 3; ++k) {
    for (int end = 0; end < 2; ++end) {  // the bounds as set up (a single element reduced)
      const int v = end == 0 ? r.idxmin[k] : r.idxmax[k];
      if (v < -MAXINDEX || v > MAXINDEX)
        return fault(8, rec, number, P_IDXMIN1 + 2 * k + end,
                     std::string(recordValueName(P_IDXMIN1 + 2 * k + end)) + " " +
                         std::to_string(v) + " is beyond -999..999");
    }
    const int lo = std::min(r.idxmin[k], r.idxmax[k]), hi = std::max(r.idxmin[k], r.idxmax[k]);
    triples *= static_cast<long long>(hi) - lo + 1;
  }
  if (triples > MAXTRIPLES)
    return fault(8, rec, number, 0,
                 "the index ranges hold " + std::to_string(triples) + " index triples, more than " +
                     std::to_string(MAXTRIPLES));
  return {};
}

}  // namespace

void setUpRecord(const InputRecord& rec, RunParams& run) {
  run.igroup = rec.igroup;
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
  run.nlambda = 0;

  // Every record is judged afresh for naming a single element.
  run.oneelem = run.idxmin == run.idxmax;
  if (run.oneelem) {
    SIGNFIX(run.idxmin);
    REDUCTION(run.idxmin);
    run.idxmax = run.idxmin;
  }
  run.rhomb = run.latt == 3 || run.latt == 8 || rhombohedralGroup(run.igroup);
  run.holo = (run.igroup >= 1 && run.igroup <= 53) ? pointGroup(run.igroup).holo : 0;
}

InputFault checkRecord(const InputRecord& rec, const RunParams& run, int number) {
  if (run.igroup < 1 || run.igroup > 53)
    return fault(6, rec, number, P_IGROUP,
                 "point group " + rec.text[P_IGROUP - 1] + " is not a code 1 to 53");
  if (run.latt < 1 || run.latt > 8)
    return fault(3, rec, number, P_LATT,
                 "lattice code " + rec.text[P_LATT - 1] + " is not a code 1 to 8");
  if (const char* allowed = latticeRuleBroken(run))
    return fault(4, rec, number, P_LATT,
                 groupName(run.igroup) + " needs " + allowed + ", got " + latticeName(run.latt));
  if (const CellRule broken = cellRuleBroken(run); broken.requirement != nullptr)
    return fault(5, rec, number, broken.position,
                 groupName(run.igroup) + " needs " + broken.requirement + ", got " +
                     named(rec, broken.position));
  if (InputFault f = cellOrLimitFault(rec, run, number); f.error != 0) return f;
  return sizeFault(rec, run, number);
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
  const LatticeType& lt = latticeType(run.latt);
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
