// Helpers shared by the quasi-normal search: the plane/direction convention of a candidate pair
// and the conversions of single-precision trial components to integer indices.
#pragma once

#include <climits>
#include <cmath>

#include "lattice/lattice.h"

namespace dravo {
namespace search_detail {

// Largest magnitude of a real trial component that is turned into an index. Far beyond any
// lattice element the search can keep, and small enough that the index products of TWINDEX
// cannot overflow; a component outside it (or not a number) is treated as unrepresentable.
inline constexpr float MAXTRIAL = 1048576.f;  // 2^20

inline bool representable(float v) { return std::abs(v) < MAXTRIAL; }  // false for NaN

// Truncation toward zero; unrepresentable values are clamped (NaN gives 0) so that the
// conversion itself is always defined.
inline int truncToInt(float v) {
  if (std::isnan(v)) return 0;
  if (!representable(v)) return v > 0.f ? static_cast<int>(MAXTRIAL) : -static_cast<int>(MAXTRIAL);
  return static_cast<int>(v);
}

// Nearest integer, halves away from zero.
inline int nearestInt(float v) { return truncToInt(std::round(v)); }

// Twin index of a candidate c with the analysed element e: the candidate is the plane when the
// analysed elements are axes, the direction when they are planes.
inline TwinIndex pairTwinIndex(const Triple& c, const Triple& e, ElementKind kind) {
  return kind == ElementKind::Axis ? TWINDEX(c, e) : TWINDEX(e, c);
}

}  // namespace search_detail
}  // namespace dravo
