// The centring of a twin lattice: its letter from the centred faces and body (step 5 of
// TWINLAT), and the set of centring vectors that FINAL carries through its changes of cell.
#pragma once

#include "core/types.h"

namespace dravo {

// Letter for the flags (CENAB: D1 and [uvw], CENBC: D2 and [uvw], CENAC: D1 and D2, CENBODY:
// D1 + D2 and [uvw]); `current` is the letter the pair has. Kept apart so that every combination of
// the four flags can be checked, including those that coprime basis directions never produce.
struct CentringLetter {
  char letter;
  bool inconsistent;  // an impossible scheme: the report says so, the letter stays `current`
};
CentringLetter centringLetter(bool cenab, bool cenbc, bool cenac, bool cenbody, char current);

// The lattice points of a cell at half positions, modulo the cell's own translations: bit
// k = x + 2y + 4z (x, y, z in {0, 1}) stands for the point (x/2, y/2, z/2), bit 0 for the
// origin. P is {0}; A adds (0,1/2,1/2), B (1/2,0,1/2), C (1/2,1/2,0), I (1/2,1/2,1/2), F the
// three face vectors. `known` is false when the cell is described by no such set (a letter
// outside P, A, B, C, I, F, a change of cell onto vectors that are no lattice vectors, or one
// that would need other fractions than halves).
struct CentringSet {
  unsigned mask = 1;
  bool known = true;
};

CentringSet centringOf(char letter);

// The set after the change of cell t (new basis = old basis x t, so a point with fractional
// coordinates x in the old cell has t^-1 x in the new one, taken modulo 1).
CentringSet transformCentring(const CentringSet& s, const Mat3& t);

// 'P', 'A', 'B', 'C', 'I' or 'F' for the set, 0 when no letter names it.
char letterOf(const CentringSet& s);

}  // namespace dravo
