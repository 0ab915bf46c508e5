// The run driver: input reading, run set-up, cell report, element loop, region exploration,
// twin pairs and hybrid twins, the lambda progression and the result report.
#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "dravolimetry.h"

namespace dravo {

// ---- Input reader (io/input_reader.cpp) ------------------------------------------------------

inline constexpr int NRECORDVALUES = 19;

// Name of value `position` (1..19) of a record ("A", "IDXMIN(2)", ...); "" outside 1..19.
const char* recordValueName(int position);
// Whether value `position` of a record is a real (otherwise an integer).
bool recordValueIsReal(int position);

// Why a record was refused: the numbered error, one plain line for the user, and the value at
// fault (its position 1..19 in the record, its name and its text as read; position 0 when the
// fault is not one value's, as for a cell that spans no volume).
struct InputFault {
  int error = 0;       // 3..9; 0: no fault
  int record = 0;      // 1-based number of the record in INPUT.IN
  std::string detail;  // e.g. "record 1: A = -5 must be above 0"
  int position = 0;
  std::string field;
  std::string value;
};

// The 19 values of one record of INPUT.IN, in file order.
struct InputRecord {
  int igroup = 0, latt = 0, ikind = 0;
  float a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0;
  int idx[6] = {0, 0, 0, 0, 0, 0};  // IDXMIN(1), IDXMAX(1), IDXMIN(2), IDXMAX(2), IDXMIN(3), IDXMAX(3)
  int nmax = 0;
  float omega1 = 0, omega2 = 0, tollin = 0;
  std::array<std::string, NRECORDVALUES> text{};  // the values as written in the file
  int line = 0;  // line of INPUT.IN on which the record begins
};

// What one read of a record found: a record, the normal end of the file, or a record that
// cannot be read (error 9, with the value at fault).
struct RecordRead {
  enum class Kind { Record, End, Unreadable };
  Kind kind = Kind::End;
  InputFault fault;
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
  // The next record, or the end of the file right after a complete record (blanks and empty
  // lines may follow it), or the first value that cannot be read: a text that is not of the
  // value's type, a null value, a slash, or the end of the file before the 19th value. A file
  // with a title and no record at all is unreadable too. Nothing is read after a refusal.
  RecordRead read(InputRecord& rec);

 private:
  std::istream& in_;
  int line_ = 0;      // line of INPUT.IN being read
  int records_ = 0;   // records read
  bool refused_ = false;
};

// ---- Region exploration, twin pairs, hybrid twins, lambda progression -----------------------

// The element handed over by the element loop.
struct ElementToExplore {
  Triple elem{};        // ELEM, conventional-cell indices
  Triple pelem{};       // PELEM, primitive-cell indices
  int pmax = 0;         // PMAX
  Triple itlsNormal{};  // rational normal from SYMNORM, (0,0,0) when none
};

// ---- Run set-up (setup/record_setup.cpp, setup/cell_derivation.cpp) -----------------------

// Copies a record into the run parameters and applies the set-up of the record loop: a negative
// lower obliquity bound made positive, the single-element normalisation, the derived RHOMB and
// holohedry (the holohedry only for a point group in 1..53).
void setUpRecord(const InputRecord& rec, RunParams& run);
// The first failing check of a record with its fault (error 0 when the record passes):
// 6 (point group outside 1..53), 3 (lattice code), 4 (group and lattice), 5 (group and cell),
// 7 (a cell that cannot exist, limits that are not numbers, then OMEGA1 above OMEGA2, OMEGA2
// above 90, NMAX below 1, a negative TOLLIN, the single element (0 0 0)), 8 (index bounds
// beyond +-999, more than a million index triples, NMAX above 9999). `rec` is the record as
// read (for the texts of its values), `run` its set-up, `number` its place in INPUT.IN.
InputFault checkRecord(const InputRecord& rec, const RunParams& run, int number);

// ---- Cell derivation, run -------------------------------------------------------------------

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

struct TwinLawElement;  // driver/twincif/twin_cif.h

// What the command line asks for besides the normal run.
struct RunOptions {
  bool progress = false;  // progress lines on standard error (`@progress {json}`)
  // Receives the twin laws of the whole run as it ends (the elements with located pairs, for
  // the twin-law CIF the caller writes); false, with the reason, when they cannot be written.
  std::function<bool(const std::vector<TwinLawElement>&, std::string& why)> twinLaws;
  int threads = 1;        // threads exploring the elements of a record (1: one after the other)
};

// The whole engine in the current directory; returns the exit status.
int runEngine(std::ostream& console, std::ostream& errors, const RunOptions& options = {});

}  // namespace dravo
