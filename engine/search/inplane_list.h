// The lattice directions of a plane (hkl) inside the box of INPDIR, with their periods, in the
// order of its enumeration.
#pragma once

#include <vector>

#include "core/types.h"

namespace dravo {

inline constexpr int MAXINPLANELIST = 500;  // the enumeration stops once the list holds more

struct InPlaneEntry {
  Triple dir{};
  float per = 0;  // period sqrt(d.M.d)
};

// Every lattice line of the plane within 0..2 max|hkl| enters once (one of its two opposite
// directions); the list ends with at most MAXINPLANELIST + 4 entries.
std::vector<InPlaneEntry> inPlaneList(const Mat3& m, const Triple& hkl);

}  // namespace dravo
