// The twin laws of a run as a CIF with the items of the IUCr twinning dictionary (TwinCrys):
// one data block per examined element with located pairs, the reference individual and one
// twin individual per pair with its twin operation.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/types.h"
#include "twinlattice/twin_operation.h"

namespace dravo {

// One located pair, as the report lists it.
struct TwinLawPair {
  Triple plane{}, direction{};  // (hkl), [uvw] in the conventional cell
  int twinIndex = 0;
  float obliquity = 0;           // degrees
  std::string twinning;          // "TWINNING BY ...", empty when the report names none
  std::optional<TwinOperation> operation;
  std::string cifLatticeType;    // mt_I, mt_II, pmt, rmt, rpmt; empty when unknown
};

// One examined element with its located pairs.
struct TwinLawElement {
  int record = 0;                 // counted from 1
  bool planes = true;             // planes (hkl) examined, or axes [uvw]
  Triple element{};               // in the conventional cell
  std::vector<TwinLawPair> pairs;
  std::optional<float> effectiveTwinIndex;  // hybrid twin: two or more pairs
};

// Name of the data block of an element: twin_<record>_plane_<h>_<k>_<l> (or _axis_).
std::string twinLawBlockName(const TwinLawElement& element);

// Writes the CIF of the elements that have located pairs (the others are left out).
void writeTwinLawCif(std::ostream& os, const std::vector<TwinLawElement>& elements);

// The text of that CIF.
std::string twinLawCif(const std::vector<TwinLawElement>& elements);

}  // namespace dravo
