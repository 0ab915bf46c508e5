// The run driver: input reading, run set-up, cell report, element loop, region exploration,
// twin pairs and hybrid twins, the lambda progression and the result report.
#pragma once

#include <iosfwd>
#include <string>

#include "dravolimetry.h"

namespace dravo {

// ---- Input reader (input_reader.cpp) ---------------------------------------------------------

// The 19 values of one record of INPUT.IN, in file order.
struct InputRecord {
  int igroup = 0, latt = 0, ikind = 0;
  float a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0;
  int idx[6] = {0, 0, 0, 0, 0, 0};  // IDXMIN(1), IDXMAX(1), IDXMIN(2), IDXMAX(2), IDXMIN(3), IDXMAX(3)
  int nmax = 0;
  float omega1 = 0, omega2 = 0, tollin = 0;
};

// Reads INPUT.IN as a Fortran list-directed READ of one record per statement would.
class InputReader {
 public:
  explicit InputReader(std::istream& in) : in_(in) {}
  // Line 1: the first 80 characters, padded with blanks (a CR before the line end is dropped).
  // False when the file holds no line at all.
  bool readTitle(std::string& title);
  // The next record, starting on a new line; the rest of its last line is skipped.
  // False at the end of the file or at a value that cannot be read as its type.
  bool readRecord(InputRecord& rec);

 private:
  std::istream& in_;
};

// ---- Region exploration, twin pairs, hybrid twins, lambda progression -----------------------

// The element handed over by the element loop.
struct ElementToExplore {
  Triple elem{};        // ELEM, conventional-cell indices
  Triple pelem{};       // PELEM, primitive-cell indices
  int pmax = 0;         // PMAX
  Triple itlsNormal{};  // rational normal from SYMNORM, (0,0,0) when none
};

// ---- Run set-up (record_setup.cpp) ---------------------------------------------------------

// Copies a record into the run parameters and applies the set-up of the record loop: a negative
// lower obliquity bound made positive, the single-element normalisation, the derived RHOMB and
// holohedry (the holohedry only for a point group in 1..53).
void setUpRecord(const InputRecord& rec, RunParams& run);
// The first failing check of a record: 6 (point group outside 1..53), 3 (lattice code),
// 4 (group and lattice), 5 (group and cell), 7 (a cell or limits that cannot be used),
// 8 (index bounds beyond +-999, more than a million index triples, NMAX beyond +-9999); 0 if none.
int recordError(const RunParams& run);
// The run header, console then report.
void writeRunHeader(const RunParams& run, const Output& out);

// ---- Cell report, element loop, result report, run ----------------------------------------

// Direct metric tensor of a cell as the cell report builds it (cosines below 1e-6 set to 0).
Mat3 directMetric(float a, float b, float c, float alpha, float beta, float gamma);
// Metric tensors of a cell and of its primitive cell for lattice code `latt`, exactly as the
// cell report derives them (insym is left 0).
CellMetrics cellMetrics(float a, float b, float c, float alpha, float beta, float gamma, int latt);
// Lengths, cosines and sines of one cell, and the volume.
struct CellParams {
  float a, b, c;
  float cosa, cosb, cosg;
  float sina, sinb, sing;
  float vol;
};

// Reciprocal lengths and angles (degrees) with the reciprocal metric and its volume.
struct ReciprocalCell {
  float a, b, c;
  float alpha, beta, gamma;
  Mat3 g;
  float vol;
};

// Everything the cell report prints: the metrics the exploration uses, the primitive cell and
// the two reciprocal cells.
struct CellDerivation {
  CellMetrics m;
  CellParams prim;
  float alphaP, betaP, gammaP;  // primitive-cell angles, degrees
  ReciprocalCell rconv, rprim;
};

// Metric tensors, volumes and symmetry code of the input cell and of its primitive cell.
CellDerivation deriveCell(const RunParams& run);
// Their report blocks (console and report).
void writeCellReport(const CellDerivation& cell, const Output& out);

// What the command line asks for besides the normal run.
struct RunOptions {
  bool progress = false;  // progress lines on standard error (`@progress {json}`)
};

// The whole engine in the current directory; returns the exit status.
int runEngine(std::ostream& console, std::ostream& errors, const RunOptions& options = {});

}  // namespace dravo
