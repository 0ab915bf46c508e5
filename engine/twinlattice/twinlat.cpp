// Twin lattice construction: the centring of the lattice spanned by the two in-plane directions
// D1, D2 of the twin plane and the direction [uvw] of the pair, taken as the cell (a, b, c) =
// (D1, [uvw], D2) in the primitive basis of the crystal, and the index-1 flag of the pair.
#include "twinlattice/twinlattice.h"

#include "lattice/lattice.h"
#include "twinlattice/centring.h"

namespace dravo {

CentringLetter centringLetter(bool cenab, bool cenbc, bool cenac, bool cenbody, char current) {
  const int faces = (cenab ? 1 : 0) + (cenbc ? 1 : 0) + (cenac ? 1 : 0);
  // A centred body with a centred face, or exactly two centred faces, is no lattice.
  if ((cenbody && faces > 0) || (!cenbody && faces == 2)) return {current, true};
  if (cenbody) return {'I', false};
  if (faces == 3) return {'F', false};
  if (cenab) return {'C', false};
  if (cenbc) return {'A', false};
  if (cenac) return {'B', false};
  return {current, false};  // primitive: the caller's "P" stays
}

// (a + b) / 2 is a lattice vector exactly when every component sum is even.
void CENTER(const Triple& a, const Triple& b, bool& flag) {
  auto even = [](int x, int y) { return (static_cast<long long>(x) + y) % 2 == 0; };
  flag = even(a[0], b[0]) && even(a[1], b[1]) && even(a[2], b[2]);
}

TwinLatticeCentring TWINLAT(float oblDeg, int nidx, const Triple& hkl, Triple& uvw, int holog,
                            char letter, InPlane& inplane) {
  TwinLatticeCentring found;
  // Step 1: the four centring flags live for this call only.
  bool cenab = false, cenbc = false, cenac = false, cenbody = false;

  // Step 2: coprime forms of D1, D2 and [uvw] replace the given ones.
  Triple& d1 = inplane.dir[0];
  Triple& d2 = inplane.dir[1];
  REDUCTION(d1);
  REDUCTION(d2);
  REDUCTION(uvw);

  // Step 3: the body diagonal of the (D1, D2) mesh.
  const Triple s = {d1[0] + d2[0], d1[1] + d2[1], d1[2] + d2[2]};

  // Step 4: centred faces (D1,[uvw]), (D2,[uvw]), (D1,D2) and the centred body.
  CENTER(d1, uvw, cenab);
  CENTER(d2, uvw, cenbc);
  CENTER(d1, d2, cenac);
  CENTER(s, uvw, cenbody);

  // Step 5.
  const CentringLetter l = centringLetter(cenab, cenbc, cenac, cenbody, letter);
  found.letter = l.letter;
  found.inconsistent = l.inconsistent;

  // Step 6: twin index 1 at exactly zero obliquity whose plane is no mirror of the holohedry.
  found.flag = nidx == 1 && oblDeg == 0.0f && !isMirrorPlane(holog, hkl);
  return found;
}

}  // namespace dravo
