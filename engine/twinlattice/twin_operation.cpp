// The twin operation of a located pair, exact in integers, and its TwinCrys lattice-type code.
#include "twinlattice/twin_operation.h"

#include <cstdlib>
#include <numeric>

#include "lattice/lattice.h"

namespace dravo {

TwinOperationType twinOperationTypeFor(ElementKind explored) {
  return explored == ElementKind::Plane ? TwinOperationType::Reflection : TwinOperationType::TwofoldRotation;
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

bool oppositeIsGroupOperation(int group, TwinOperationType type, const Triple& hkl,
                              const Triple& uvw) {
  // -M of a reflection twin is the two-fold rotation about the row [uvw] normal to the plane;
  // -M of a rotation twin is the reflection through the plane (hkl) normal to the axis.
  if (type == TwinOperationType::Reflection) return isTwofoldAxis(group, uvw);
  return isMirrorPlane(group, hkl);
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

TwinLaw twinLawOf(int group, ElementKind explored, const Triple& hkl, const Triple& uvw,
                  int twtype) {
  const TwinOperationType type = twinOperationTypeFor(explored);
  TwinLaw law;
  law.operation = twinOperation(hkl, uvw, type);
  law.cifLatticeType = cifLatticeType(twtype, oppositeIsGroupOperation(group, type, hkl, uvw));
  return law;
}

}  // namespace dravo
