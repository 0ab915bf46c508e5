// The report module: renders the results of the engine as the lines of the text report
// (OUTPUT.OUT) and of the console, exactly as the run writes them, and as OUTPUT.json.
#pragma once

#include <iosfwd>
#include <string>

#include "driver/result_model.h"
#include "dravolimetry.h"
#include "geometry/geometry.h"
#include "twinlattice/twinlattice.h"

namespace dravo {

// The table listing asked for by a negative third input value (console and report).
void writeTableListing(const Output& out);

// The line naming t as a symmetry axis or plane of point group g (report).
void writeSymmetryElement(int g, const Triple& t, ElementKind kind, const Output& out);

// The reduced-cell line of the Niggli reduction (report).
void writeNiggliCell(const NiggliCell& cell, const Output& out);

// The line of an impossible centring scheme (report).
void writeInconsistentCentring(const Output& out);

// The blocks of FINAL for one pair: cells, transformation, metric, family, twin type (report).
void writeFinalAnalysis(const FinalAnalysis& a, float tollin, const Output& out);

// The console banner of region n of an element.
void writeRegionBanner(const RunParams& run, const ElementToExplore& el, int nlambda,
                       const Output& out);

// The "EXPLORATION REGION FIXED" line of an i-TLS element (report).
void writeRegionFixed(int region, float omega2, const Output& out);
// The line of a sublattice found below the lower obliquity bound (report).
void writeStoppedBelowOmega1(float omega1, const Output& out);
// The console lines of the retained-pair rule.
void writeRetainedPair(const RetainedPair& r, const Output& out);

// The result report of one element with pairs: the pair list, the effective twin index and
// the twin lattice blocks (or the twinning type of a single pair of index 1).
void writeResultReport(const RunParams& run, const ElementResult& r, const Output& out);

// Everything one element writes after its exploration: set-aside line, banner, i-TLS line, the
// lines of the progression, the result report. (The region banners are written as the
// exploration runs.)
void writeElementReport(const RunParams& run, const ElementResult& r, const Output& out);

// The twinning type named for a pair, without "TWINNING BY " and the padding.
std::string twinningName(int twtype);

}  // namespace dravo
