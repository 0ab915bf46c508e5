// Symmetry elements of a point group (SYMELEM): whether an element is listed among the axes or
// planes of the group, so that the caller drops it (the report names it).
#include "geometry/geometry.h"

namespace dravo {

bool SYMELEM(int g, const Triple& t, ElementKind kind) {
  const PointGroup& p = pointGroup(g);
  // Step 1: the listed elements of the kind; step 2: exact match, signs included.
  const int n = kind == ElementKind::Axis ? p.naxes : p.nplanes;
  const std::array<Triple, 9>& listed = kind == ElementKind::Axis ? p.axes : p.planes;
  for (int s = 0; s < n; ++s)
    if (listed[s] == t) return true;
  return false;
}

}  // namespace dravo
