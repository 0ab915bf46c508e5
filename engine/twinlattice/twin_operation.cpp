// The twin operation of a located pair, exact in integers, and its TwinCrys lattice-type code.
#include "twinlattice/twin_operation.h"

#include <cstdlib>
#include <numeric>

#include "geometry/geometry.h"

namespace dravo {

TwinOperationType twinOperationTypeFor(int ikind) {
  return ikind == 0 ? TwinOperationType::Reflection : TwinOperationType::TwofoldRotation;
}

std::string_view twinOperationTypeName(TwinOperationType t) {
  return t == TwinOperationType::Reflection ? "reflection" : "twofold rotation";
}

std::optional<TwinOperation> twinOperation(const Triple& hkl, const Triple& uvw,
                                           TwinOperationType type) {
  // Beyond 10^6 per index the products 2 u_i h_j and X could leave 64-bit integers.
  constexpr std::int64_t limit = 1000000;
  for (int i = 0; i < 3; ++i)
    if (std::llabs(hkl[i]) > limit || std::llabs(uvw[i]) > limit) return std::nullopt;
  std::int64_t x = 0;
  for (int i = 0; i < 3; ++i) x += static_cast<std::int64_t>(hkl[i]) * uvw[i];
  if (x == 0) return std::nullopt;

  // X M = X I - 2 [uvw](hkl) for a reflection, its negative for the rotation; one sign for all.
  const std::int64_t sign = type == TwinOperationType::Reflection ? 1 : -1;
  IntRows numerator{};
  std::int64_t g = std::llabs(x);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const std::int64_t n =
          sign * ((i == j ? x : 0) - 2 * static_cast<std::int64_t>(uvw[i]) * hkl[j]);
      numerator[i][j] = n;
      g = std::gcd(g, std::llabs(n));
    }

  // The least denominator: divide X and every numerator by their common divisor, d > 0.
  TwinOperation op;
  op.type = type;
  op.denominator = std::llabs(x) / g;
  const std::int64_t towardsPositive = x > 0 ? 1 : -1;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      op.direct[i][j] = numerator[i][j] / g * towardsPositive;
      op.reciprocal[j][i] = op.direct[i][j];
    }
  return op;
}

std::string decimalEntry(const TwinOperation& op, int i, int j, int decimals) {
  const std::int64_t n = op.direct[i - 1][j - 1];
  const std::uint64_t d = static_cast<std::uint64_t>(op.denominator);
  const std::uint64_t a = static_cast<std::uint64_t>(std::llabs(n));
  if (a % d == 0) return std::to_string(n / op.denominator);

  // Long division, one digit at a time (no product can overflow), then half away from zero.
  std::uint64_t whole = a / d, rest = a % d;
  std::string digits;
  for (int k = 0; k < decimals; ++k) {
    rest *= 10;
    digits += static_cast<char>('0' + rest / d);
    rest %= d;
  }
  if (2 * rest >= d) {
    int k = decimals - 1;
    while (k >= 0 && digits[k] == '9') digits[k--] = '0';
    if (k < 0)
      ++whole;
    else
      ++digits[k];
  }
  std::string text = (n < 0 ? "-" : "") + std::to_string(whole);
  if (decimals > 0) text += "." + digits;
  return text;
}

namespace {

// The line or plane of a triple: divided by the common divisor, first non-zero index positive.
Triple canonical(const Triple& t) {
  const int g = std::gcd(std::abs(t[0]), std::gcd(std::abs(t[1]), std::abs(t[2])));
  if (g == 0) return t;
  Triple r = {t[0] / g, t[1] / g, t[2] / g};
  const int first = r[0] != 0 ? r[0] : (r[1] != 0 ? r[1] : r[2]);
  if (first < 0)
    for (int& c : r) c = -c;
  return r;
}

// The listed axes are rotation or rotoinversion axes of any order. The two-fold rotation about
// an axis belongs to the group unless the axis is three-fold (3 or -3: the principal axis of the
// trigonal groups, [0 0 1] in hexagonal and [1 1 1] in rhombohedral axes) or -6 (= 3/m: the
// principal axis of -6, -6m2 and -62m).
bool holdsTwofold(int group, const Triple& axis) {
  const bool principal = axis == Triple{0, 0, 1} || axis == Triple{1, 1, 1};
  if (group >= 25 && group <= 40 && principal) return false;
  if ((group == 42 || group == 46 || group == 47) && axis == Triple{0, 0, 1}) return false;
  return true;
}

}  // namespace

bool oppositeIsGroupOperation(int group, TwinOperationType type, const Triple& uvw) {
  if (group < 1 || group > 53) return false;
  const PointGroup& pg = pointGroup(group);
  if (type == TwinOperationType::Reflection) {
    // -M is the two-fold rotation about the normal of the twin plane.
    const Triple normal = canonical(uvw);
    for (int s = 0; s < pg.naxes; ++s)
      if (canonical(pg.axes[s]) == normal && holdsTwofold(group, pg.axes[s])) return true;
    return false;
  }
  // -M is the reflection through the plane normal to the twin axis. The lists name each mirror
  // by the direction normal to it: in every setting but hexagonal axes that triple is also the
  // mirror's Miller indices, while in hexagonal axes (1 0 0) of 6/mmm or 3m1 stands for the
  // mirror normal to a (Miller indices (2 -1 0)), and (2 1 0) of 6/mmm or 31m, no mirror's
  // Miller indices, for the mirror normal to [2 1 0]. So the twin axis itself is compared.
  const Triple axis = canonical(uvw);
  for (int s = 0; s < pg.nplanes; ++s)
    if (canonical(pg.planes[s]) == axis) return true;
  return false;
}

std::string_view cifLatticeType(int twtype, bool oppositeInGroup) {
  switch (twtype) {
    case 1:  // syngonic merohedry
    case 2:  // metric merohedry
      return oppositeInGroup ? "mt_I" : "mt_II";
    case 3:
      return "pmt";
    case 4:  // reticular merohedry
    case 6:  // reticular polyholohedry
      return "rmt";
    case 5:  // reticular pseudo-merohedry
    case 7:  // reticular pseudo-polyholohedry
      return "rpmt";
    default:
      return {};
  }
}

TwinLaw twinLawOf(int group, int ikind, const Triple& hkl, const Triple& uvw, int twtype) {
  const TwinOperationType type = twinOperationTypeFor(ikind);
  TwinLaw law;
  law.operation = twinOperation(hkl, uvw, type);
  law.cifLatticeType = cifLatticeType(twtype, oppositeIsGroupOperation(group, type, uvw));
  return law;
}

}  // namespace dravo
