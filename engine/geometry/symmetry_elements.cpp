// Symmetry elements of a point group (SYMELEM): an element listed among the axes or planes of
// the group is reported and counted off, so that the caller drops it.
#include "geometry/geometry.h"

namespace dravo {

void SYMELEM(int g, const Triple& t, int kind, int& count, const Output& out) {
  if (kind != 1 && kind != 2) return;
  const PointGroup& p = pointGroup(g);
  // Step 1: the listed elements of the kind; step 2: exact match, signs included.
  const int n = kind == 1 ? p.naxes : p.nplanes;
  const std::array<Triple, 9>& listed = kind == 1 ? p.axes : p.planes;
  bool found = false;
  for (int s = 0; s < n && !found; ++s) found = listed[s] == t;
  if (!found) return;
  // Steps 3 and 4.
  if (kind == 2)
    out.rep.write("/,2X,'THE PLANE (',3I3,') IS A SYMMETRY PLANE FOR THE GROUP ',A5",
                  {t[0], t[1], t[2], p.sym});
  else
    out.rep.write("/,2X,'THE AXIS [',3I3,'] IS A SYMMETRY AXIS FOR THE GROUP ',A5",
                  {t[0], t[1], t[2], p.sym});
  --count;
}

}  // namespace dravo
