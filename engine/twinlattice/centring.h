// The centring letter of a twin lattice from its centred faces and body (step 5 of TWINLAT),
// kept apart so that every combination of the four flags can be checked, including those that
// coprime basis directions never produce.
#pragma once

#include "dravolimetry.h"

namespace dravo {

// Letter for the flags (CENAB: D1 and [uvw], CENBC: D2 and [uvw], CENAC: D1 and D2, CENBODY:
// D1 + D2 and [uvw]); `current` is the letter the pair has. An impossible scheme writes the
// inconsistency line to the report and keeps `current`.
char centringLetter(bool cenab, bool cenbc, bool cenac, bool cenbody, char current,
                    const Output& out);

}  // namespace dravo
