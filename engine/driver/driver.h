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

// What the exploration of one element leaves for the result report (besides the pair table).
struct ExplorationOutcome {
  int nsteps = 0;   // steps written to LAMBDA.OUT; 0: no rational element found
  float eti = 0;    // effective twin index of the pairs left in the pair table
};

// Explores the regions of growing twin index for one element, forms its twin pairs, writes
// LAMBDA.OUT and reloads the step to report into st.pairs. May replace st.run.nmax for an
// i-TLS element (the caller restores it after the element).
ExplorationOutcome exploreRegions(EngineState& st, const ElementToExplore& el, const Output& out);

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
// Metric tensors, volumes and symmetry code of the input cell and of its primitive cell, with
// their report blocks; sets LATT to 1 for groups given in rhombohedral axes.
void writeCellReport(EngineState& st, const Output& out);
// threads > 1: the elements are explored by that many worker threads, with the same output.
void runElementLoop(EngineState& st, const Output& out, int threads = 1);
void writeResultReport(EngineState& st, const ElementToExplore& el,
                       const ExplorationOutcome& outcome, std::vector<char>& letters,
                       Mat3& cum, const Output& out);

// The whole engine in the current directory, the elements of a record explored by `threads`
// threads (1: one after the other); returns the exit status.
int runEngine(std::ostream& console, std::ostream& errors, int threads = 1);

}  // namespace dravo
