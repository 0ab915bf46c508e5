// The twin operation of a located pair: the matrix that maps the twin lattice of the pair onto
// itself, exact in integers over one denominator, and the twin-lattice class of the twin in the
// codes of the IUCr twinning dictionary (TwinCrys).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace dravo {

// Which element of the pair is the twin element: the plane when planes are explored (a
// reflection twin), the direction when axes are explored (a two-fold rotation twin).
enum class TwinOperationType { Reflection, TwofoldRotation };

TwinOperationType twinOperationTypeFor(ElementKind explored);  // the kind of element explored
std::string_view twinOperationTypeName(TwinOperationType t);  // "reflection", "twofold rotation"

// An integer 3x3 matrix by rows: rows[i][j] is row i + 1, column j + 1.
using IntRows = std::array<std::array<std::int64_t, 3>, 3>;

// With X = hu + kv + lw for the plane (hkl) and the direction [uvw] of the pair (both in the
// conventional cell of the crystal):
//   reflection         M = I - 2 [uvw](hkl) / X  (fixes the mesh of (hkl), reverses [uvw]),
//   two-fold rotation  M = -I + 2 [uvw](hkl) / X (fixes [uvw], reverses the mesh).
// M acts on fractional coordinates as a column, x' = M x; Miller indices go by M^T. M is its
// own inverse, and exactly an isometry only when [uvw] is normal to (hkl).
struct TwinOperation {
  TwinOperationType type = TwinOperationType::Reflection;
  IntRows direct{};      // denominator x M
  IntRows reciprocal{};  // denominator x M^T
  std::int64_t denominator = 1;  // the least d > 0 that makes d M integral; it divides X
};

// The operation of the pair; nothing when X = 0 (a direction lying in the plane: no pair) or when
// the indices are so large that the products leave 64-bit integers (beyond +-10^6 per index).
std::optional<TwinOperation> twinOperation(const Triple& hkl, const Triple& uvw,
                                           TwinOperationType type);

// Entry (row i, column j), counted from 1, as a decimal with `decimals` digits after the point,
// rounded half away from zero from the exact rational; an integral entry is written as an
// integer ("1", "0", "-1").
std::string decimalEntry(const TwinOperation& op, int i, int j, int decimals);

// The twinning types of the report, TWTYPE 1..7 (syngonic, metric, pseudo-merohedry, reticular
// merohedry, reticular pseudo-merohedry, reticular polyholohedry, reticular
// pseudo-polyholohedry).
//
// True when -M is an operation of point group `group` (1..53), so that the twin is equivalent to
// an inversion twin; asked of the elements of the pair (conventional cell) at the zero obliquity
// of a merohedry, where [uvw] is normal to (hkl): for a reflection twin -M is the two-fold
// rotation about [uvw], for a rotation twin the reflection through (hkl).
bool oppositeIsGroupOperation(int group, TwinOperationType type, const Triple& hkl,
                              const Triple& uvw);

// The TwinCrys `_twin_individual.twin_lattice_type` code of twinning type `twtype` (1..7): mt_I
// or mt_II (merohedry, class I when -M is a group operation), pmt, rmt, rpmt; empty outside 1..7.
std::string_view cifLatticeType(int twtype, bool oppositeInGroup);

// The twin law of a located pair: its operation and its TwinCrys code. `group` is the crystal's
// point group, `explored` says which element of the pair is the twin element, `twtype` is
// the twinning type the report names for the pair (0: none, and then no code).
struct TwinLaw {
  std::optional<TwinOperation> operation;
  std::string_view cifLatticeType;  // empty when no twinning type is named
};
TwinLaw twinLawOf(int group, ElementKind explored, const Triple& hkl, const Triple& uvw,
                  int twtype);

}  // namespace dravo
