// Run set-up of one record: normalisation and the crystallographic checks.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/stages.h"
#include "lattice/lattice.h"

namespace dravo {

namespace {

// A fault of value `position` of the record (0: of no single value).
Error fault(int error, const Record& rec, int position, std::string what) {
  Error f;
  f.number = error;
  f.message = std::move(what);
  f.position = position;
  if (position >= 1 && position <= NRECORDVALUES) {
    f.field = recordValueName(position);
    f.value = recordValueText(rec, position);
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
std::string named(const Record& rec, int position) {
  return std::string(recordValueName(position)) + " = " + recordValueText(rec, position);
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

// Checks 2 to 9 and the monoclinic groups on an R lattice: point group against lattice code.
// The lattices the group admits, named for the message, or "" when it admits this one.
std::string latticeRuleBroken(const RunParams& r) {
  if (admitsLattice(r.igroup, r.inputLatt)) return "";
  std::vector<std::string> letters;
  for (int l = 1; l <= 8; ++l) {
    const std::string letter(1, latticeType(l).letter);
    if (admitsLattice(r.igroup, l) &&
        std::find(letters.begin(), letters.end(), letter) == letters.end())
      letters.push_back(letter);
  }
  if (letters == std::vector<std::string>{"P", "I", "F", "A", "B", "C"})
    return "a lattice other than R";
  std::string list = "lattice " + letters.front();
  for (std::size_t k = 1; k < letters.size(); ++k)
    list += (k + 1 == letters.size() ? " or " : ", ") + letters[k];
  return list;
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
  const float a = r.a, b = r.b, c = r.c, al = r.alpha, be = r.beta, ga = r.gamma;
  switch (pointGroup(r.igroup).setting) {
    case CellSetting::Triclinic:
      return {};
    case CellSetting::MonoclinicB:
      return firstBroken("ALPHA = GAMMA = 90", {{P_ALPHA, al, 90.f}, {P_GAMMA, ga, 90.f}});
    case CellSetting::MonoclinicC:
      return firstBroken("ALPHA = BETA = 90", {{P_ALPHA, al, 90.f}, {P_BETA, be, 90.f}});
    case CellSetting::MonoclinicA:
      return firstBroken("BETA = GAMMA = 90", {{P_BETA, be, 90.f}, {P_GAMMA, ga, 90.f}});
    case CellSetting::Orthorhombic:
      return firstBroken("ALPHA = BETA = GAMMA = 90",
                         {{P_ALPHA, al, 90.f}, {P_BETA, be, 90.f}, {P_GAMMA, ga, 90.f}});
    case CellSetting::Tetragonal:
      return firstBroken(
          "ALPHA = BETA = GAMMA = 90 and A = B",
          {{P_ALPHA, al, 90.f}, {P_BETA, be, 90.f}, {P_GAMMA, ga, 90.f}, {P_B, b, a}});
    case CellSetting::RhombohedralAxes:
      return firstBroken("A = B = C and ALPHA = BETA = GAMMA",
                         {{P_B, b, a}, {P_C, c, b}, {P_BETA, be, al}, {P_GAMMA, ga, be}});
    case CellSetting::HexagonalAxes:
      return firstBroken("ALPHA = BETA = 90, GAMMA = 120 and A = B",
                         {{P_ALPHA, al, 90.f}, {P_BETA, be, 90.f}, {P_GAMMA, ga, 120.f},
                          {P_B, b, a}});
    case CellSetting::Cubic:
      return firstBroken("A = B = C and ALPHA = BETA = GAMMA = 90",
                         {{P_B, b, a}, {P_C, c, b}, {P_ALPHA, al, 90.f}, {P_BETA, be, 90.f},
                          {P_GAMMA, ga, 90.f}});
  }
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
std::optional<Error> cellOrLimitFault(const Record& rec, const RunParams& r) {
  const float lengths[3] = {r.a, r.b, r.c};
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(lengths[k]) || !(lengths[k] > 0.f))
      return fault(7, rec, P_A + k, named(rec, P_A + k) + " must be a number above 0");
  const float angles[3] = {r.alpha, r.beta, r.gamma};
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(angles[k]) || !(angles[k] > 0.f && angles[k] < 180.f))
      return fault(7, rec, P_ALPHA + k,
                   named(rec, P_ALPHA + k) + " must be above 0 and below 180 degrees");
  const float limits[3] = {r.omega1, r.omega2, r.tollin};
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(limits[k]))
      return fault(7, rec, P_OMEGA1 + k, named(rec, P_OMEGA1 + k) + " must be a number");
  const float det = DET3(directMetric(r.a, r.b, r.c, r.alpha, r.beta, r.gamma));
  if (!(std::isfinite(det) && det > 0.f))
    return fault(7, rec, 0,
                 "the cell A, B, C, ALPHA, BETA, GAMMA spans no volume that single precision "
                 "can hold (its metric determinant is not a positive number)");

  // Limits that cannot mean anything. OMEGA1 is compared after its sign was dropped.
  std::string omega1 = recordValueText(rec, P_OMEGA1);
  if (!omega1.empty() && omega1[0] == '-') omega1.erase(0, 1);
  if (r.omega1 > r.omega2)
    return fault(7, rec, P_OMEGA1,
                 "OMEGA1 " + omega1 + " is above OMEGA2 " + recordValueText(rec, P_OMEGA2));
  if (r.omega2 > 90.f)
    return fault(7, rec, P_OMEGA2,
                 "OMEGA2 " + recordValueText(rec, P_OMEGA2) + " is above 90 degrees (an obliquity "
                 "never exceeds 90)");
  if (r.nmax < 1)
    return fault(7, rec, P_NMAX, "NMAX " + recordValueText(rec, P_NMAX) + " is below 1");
  if (r.tollin < 0.f)
    return fault(7, rec, P_TOLLIN, "TOLLIN " + recordValueText(rec, P_TOLLIN) + " is negative");
  bool zeroElement = true;
  for (const IndexRange& range : rec.indices)
    if (range.from != 0 || range.to != 0) zeroElement = false;
  if (zeroElement)
    return fault(7, rec, P_IDXMIN1,
                 "the single element (0 0 0) is no lattice element: give an element or a range");
  return {};
}

std::optional<Error> sizeFault(const Record& rec, const RunParams& r) {
  if (r.nmax > MAXNMAX || r.nmax < -MAXNMAX)
    return fault(8, rec, P_NMAX,
                 "NMAX " + recordValueText(rec, P_NMAX) + " is above " + std::to_string(MAXNMAX));
  long long triples = 1;  // at most 1999^3 once the bounds are checked: no overflow
  for (int k = 0; k < 3; ++k) {
    for (int end = 0; end < 2; ++end) {  // the bounds as set up (a single element reduced)
      const int v = end == 0 ? r.idxmin[k] : r.idxmax[k];
      if (v < -MAXINDEX || v > MAXINDEX)
        return fault(8, rec, P_IDXMIN1 + 2 * k + end,
                     std::string(recordValueName(P_IDXMIN1 + 2 * k + end)) + " " +
                         std::to_string(v) + " is beyond -999..999");
    }
    const int lo = std::min(r.idxmin[k], r.idxmax[k]), hi = std::max(r.idxmin[k], r.idxmax[k]);
    triples *= static_cast<long long>(hi) - lo + 1;
  }
  if (triples > MAXTRIPLES)
    return fault(8, rec, 0,
                 "the index ranges hold " + std::to_string(triples) + " index triples, more than " +
                     std::to_string(MAXTRIPLES));
  return {};
}

}  // namespace

RunParams setUpRecord(const Record& rec) {
  RunParams run;
  run.title = rec.title;
  run.title.resize(80, ' ');
  run.igroup = rec.pointGroup.code;
  run.inputLatt = static_cast<int>(rec.lattice);
  run.latt = run.inputLatt;
  run.kind = rec.kind == RecordKind::Planes ? ElementKind::Plane : ElementKind::Axis;
  run.listing = rec.kind == RecordKind::TableListing;
  const Cell& cell = rec.cell;
  run.a = cell.a;
  run.b = cell.b;
  run.c = cell.c;
  run.alpha = cell.alpha;
  run.beta = cell.beta;
  run.gamma = cell.gamma;
  for (int k = 0; k < 3; ++k) {
    run.idxmin[k] = rec.indices[k].from;
    run.idxmax[k] = rec.indices[k].to;
  }
  run.nmax = rec.maxTwinIndex;
  run.omega1 = rec.minObliquity < 0.f ? -rec.minObliquity : rec.minObliquity;
  run.omega2 = rec.maxObliquity;
  run.tollin = rec.lengthTolerance;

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
  run.holo = knownGroup ? latticeHolohedry(run.igroup, run.rhomb) : 0;
  // A cell in rhombohedral axes is already primitive: the analysis takes it as P.
  if (run.rhomb && knownGroup && pointGroup(run.igroup).setting == CellSetting::RhombohedralAxes)
    run.latt = LATT_P;
  return run;
}

std::optional<Error> checkRecord(const Record& rec, const RunParams& run) {
  if (run.igroup < 1 || run.igroup > 53)
    return fault(6, rec, P_IGROUP,
                 "point group " + recordValueText(rec, P_IGROUP) + " is not a code 1 to 53");
  if (run.inputLatt < 1 || run.inputLatt > 8)
    return fault(3, rec, P_LATT,
                 "lattice code " + recordValueText(rec, P_LATT) + " is not a code 1 to 8");
  if (const std::string allowed = latticeRuleBroken(run); !allowed.empty())
    return fault(4, rec, P_LATT,
                 groupName(run.igroup) + " needs " + allowed + ", got " + latticeName(run.inputLatt));
  if (const CellRule broken = cellRuleBroken(run); broken.requirement != nullptr)
    return fault(5, rec, broken.position,
                 groupName(run.igroup) + " needs " + broken.requirement + ", got " +
                     named(rec, broken.position));
  if (std::optional<Error> f = cellOrLimitFault(rec, run)) return f;
  return sizeFault(rec, run);
}

void setUpRecord(const InputRecord& rec, RunParams& run) {
  const std::string title = run.title;
  run = setUpRecord(recordOf(rec, title));
}

std::optional<Error> checkRecord(const InputRecord& rec, const RunParams& run) {
  return checkRecord(recordOf(rec), run);
}

std::string recordMessage(int record, const Error& error) {
  return "record " + std::to_string(record) + ": " + error.message;
}

}  // namespace dravo
