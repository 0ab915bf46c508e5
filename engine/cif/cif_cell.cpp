// The cell of a CIF block with its standard uncertainties, and the values the point group
// fixes (a = b, a = b = c, alpha = beta = gamma, 90 or 120 degrees) set exactly.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <gemmi/numb.hpp>  // for cif::as_number

#include "cif/cif_parts.h"
#include "lattice/lattice.h"

namespace dravo::cif {

namespace {

const char* const kNames[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
const char* const kItems[6] = {"length_a",    "length_b",   "length_c",
                               "angle_alpha", "angle_beta", "angle_gamma"};

// The tolerance of a value: its standard uncertainty, or 1e-4 of it where none is given.
double tolerance(const CellValue& v) { return v.su > 0 ? v.su : 1e-4 * std::fabs(v.value); }

// Differences are compared with a margin for the decimal values as binary doubles
// (90 - 89.99 is a little more than 0.01).
bool within(double difference, double allowed) {
  return std::fabs(difference) <= allowed * (1 + 1e-9) + 1e-12;
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// What point-group row g requires of the cell, as the record checks state it.
struct Constraints {
  std::array<double, 6> fixed{};  // a value an angle must take, 0 where free
  bool bEqualsA = false, cEqualsA = false, anglesEqual = false;
};

Constraints constraintsOf(int g) {
  Constraints k;
  auto fix = [&](std::initializer_list<int> angles, double value) {
    for (int i : angles) k.fixed[i] = value;
  };
  if (g == 3 || g == 6 || g == 9) fix({3, 5}, 90);
  if (g == 4 || g == 7 || g == 10) fix({3, 4}, 90);
  if (g == 5 || g == 8 || g == 11) fix({4, 5}, 90);
  if (g >= 12 && g <= 24) fix({3, 4, 5}, 90);
  if (g >= 17 && g <= 24) k.bEqualsA = true;
  if (g == 26 || g == 28 || g == 30 || g == 34 || g == 38)
    k.bEqualsA = k.cEqualsA = k.anglesEqual = true;
  else if (g >= 25 && g <= 48) {
    fix({3, 4}, 90);
    fix({5}, 120);
    k.bEqualsA = true;
  }
  if (g >= 49) {
    fix({3, 4, 5}, 90);
    k.bEqualsA = k.cEqualsA = true;
  }
  return k;
}

}  // namespace

double standardUncertainty(const std::string& text) {
  const std::size_t open = text.find('(');
  if (open == std::string::npos) return 0;
  const std::size_t close = text.find(')', open);
  if (close == std::string::npos || close == open + 1) return 0;
  const std::string digits = text.substr(open + 1, close - open - 1);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  // The uncertainty counts in units of the last digit of the mantissa, times the exponent.
  const std::string numberPart = text.substr(0, open);
  const std::size_t e = numberPart.find_first_of("eE");
  const std::string mantissa = numberPart.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const int decimals =
      point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(numberPart.c_str() + e + 1);
  return std::atof(digits.c_str()) * std::pow(10.0, exponent - decimals);
}

std::variant<CifCell, CifFailure> readCell(gemmi::cif::Block& block) {
  CifCell cell;
  for (int i = 0; i < 6; ++i) {
    const std::string cif11 = std::string("_cell_") + kItems[i];
    const std::string ddl2 = std::string("_cell.") + kItems[i];
    const std::string* text = block.find_value(cif11);
    std::string tag = cif11;
    if (!text) {
      text = block.find_value(ddl2);
      tag = ddl2;
    }
    if (!text || gemmi::cif::is_null(*text)) {
      // The CIF dictionary gives the angles a default of 90 degrees; the lengths have none.
      if (i < 3) return CifFailure{"no cell: " + cif11 + " is missing"};
      cell[i] = CellValue{90.0, 0.0, cif11, false};
      continue;
    }
    const double v = gemmi::cif::as_number(*text);
    if (!std::isfinite(v) || !(v > 0) || (i >= 3 && !(v < 180)))
      return CifFailure{tag + " '" + *text + "' is not a " +
                        (i < 3 ? "cell length" : "cell angle between 0 and 180 degrees")};
    cell[i] = CellValue{v, standardUncertainty(*text), tag};
  }
  return cell;
}

std::variant<ConstrainedCell, CifFailure> constrainCell(const CifCell& cell, int igroup) {
  const Constraints k = constraintsOf(igroup);
  ConstrainedCell out;
  for (int i = 0; i < 6; ++i) out.values[i] = cell[i].value;
  std::string symbol = pointGroup(igroup).sym;
  symbol.erase(symbol.find_last_not_of(' ') + 1);
  const std::string why = " (point group " + std::to_string(igroup) + ", " + symbol + ")";

  // Equal values take the first one's value, compared with the uncertainty of the difference.
  auto equate = [&](int i, int first) -> std::optional<CifFailure> {
    const double d = cell[i].value - cell[first].value;
    if (d == 0) return std::nullopt;
    if (!within(d, std::hypot(tolerance(cell[i]), tolerance(cell[first]))))
      return CifFailure{std::string("the cell value ") + kNames[i] + " = " + number(cell[i].value) +
                        " differs from " + kNames[first] + " = " + number(cell[first].value) +
                        " beyond its uncertainty, but the point group requires them equal" + why};
    out.values[i] = cell[first].value;
    out.notes.push_back(std::string("note: ") + kNames[i] + " = " + number(cell[i].value) +
                        " set to " + kNames[first] + " = " + number(cell[first].value) +
                        ", as the point group requires" + why);
    return std::nullopt;
  };
  for (int i = 3; i < 6; ++i) {
    if (k.fixed[i] == 0 || cell[i].value == k.fixed[i]) continue;
    const double d = cell[i].value - k.fixed[i];
    if (!within(d, tolerance(cell[i])))
      return CifFailure{std::string("the cell value ") + kNames[i] + " = " + number(cell[i].value) +
                        " differs from the " + number(k.fixed[i]) +
                        " degrees that the point group requires beyond its uncertainty" + why};
    out.values[i] = k.fixed[i];
    out.notes.push_back(std::string("note: ") + kNames[i] + " = " + number(cell[i].value) +
                        " set to " + number(k.fixed[i]) + ", as the point group requires" + why);
  }
  if (k.bEqualsA)
    if (auto f = equate(1, 0)) return *f;
  if (k.cEqualsA)
    if (auto f = equate(2, 0)) return *f;
  if (k.anglesEqual) {
    if (auto f = equate(4, 3)) return *f;
    if (auto f = equate(5, 3)) return *f;
  }
  return out;
}

}  // namespace dravo::cif
