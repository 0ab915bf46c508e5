// The table listing asked for by a negative third input value: the point groups with their
// symmetry elements, and the lattice types of the reference tables.
#include "output/report.h"
#include "lattice/lattice.h"

namespace dravo {

void writeTableListing(const Output& out) {
  // Step 1: every point group, its holohedry, and the two-fold axes and mirror planes derived
  // from its operations, with their counts (console, then report).
  for (int g = 1; g <= 53; ++g) {
    const PointGroup& p = pointGroup(g);
    const SymmetryElements e = symmetryElements(g);
    const int naxes = static_cast<int>(e.twofoldAxes.size());
    const int nplanes = static_cast<int>(e.mirrorPlanes.size());
    out.both.write("/,2X,I2,'(',I2,')',2X,A5,3X,2I4", {g, p.holo, p.sym, naxes, nplanes});
    FieldValues axes{"AXES  "};
    for (const Triple& t : e.twofoldAxes)
      for (int c : t) axes.emplace_back(c);
    out.both.write("2X,A6,7X,9(3I3,2X)", axes);
    FieldValues planes{"PLANES"};
    for (const Triple& t : e.mirrorPlanes)
      for (int c : t) planes.emplace_back(c);
    out.both.write("2X,A6,7X,9(3I3,2X)", planes);
  }
  // Step 2: every lattice type with its two real centring matrices, report only.
  for (int l = 1; l <= 8; ++l) {
    const LatticeType& t = latticeType(l);
    out.rep.write("/,2X,'LATTICE TYPE: ',A1,2X,A25", {t.letter, t.setname});
    out.rep.write("2X,'Primitive to Convent.    Convent. to Primitive'");
    for (int i = 1; i <= 3; ++i) {
      FieldValues row;
      for (int j = 1; j <= 3; ++j)
        row.emplace_back(t.p2cfact * static_cast<float>(t.prim2conv[at(i, j)]));
      for (int j = 1; j <= 3; ++j)
        row.emplace_back(t.c2pfact * static_cast<float>(t.conv2prim[at(i, j)]));
      out.rep.write("2X,3(F5.2,2X),5X,3(F5.2,2X)", row);
    }
  }
}

}  // namespace dravo
