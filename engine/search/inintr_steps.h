// The steps of the rational quasi-normal search ININTR, one function each, so that the vector
// sequence it explores can be followed step by step.
#pragma once

#include "core/types.h"

namespace dravo {
namespace search_detail {

// Passes of the refinement by multipliers before it gives up and keeps the current vector.
inline constexpr int MAXREFINEPASSES = 100;
// Submultiples explored at most (the leading component normally falls below 0.9 within a few).
inline constexpr int MAXSUBMULTIPLES = 10000;

// Step 2: x scaled so that its smallest non-negligible component becomes +1 or -1.
Vec3 scaleNormal(const Vec3& x);

// Steps 3 to 5: pushes y towards nearly integral components by integer multipliers as long as
// the twin index of its rounding with e stays within 6 x nlambda.
void refineByMultipliers(Vec3& y, const Triple& e, ElementKind kind, int nlambda);

// Step 6: the leading component of the caller's normal x, 0-based.
int leadingComponent(const Vec3& x);

// Step 7.2 to 7.4: divides y by 1 + 1/|y_j|; false (y untouched) when the search ends here.
bool nextSubmultiple(Vec3& y, int j);

}  // namespace search_detail
}  // namespace dravo
