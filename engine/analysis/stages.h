// The engine's record: the reader of INPUT.IN, the run set-up and checks, the cell derivation.
#pragma once

#include <array>
#include <optional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/types.h"
#include "dravolimetry/errors.h"
#include "dravolimetry/record.h"

namespace dravo {

// ---- Input reader (io/input_reader.cpp) ------------------------------------------------------

inline constexpr int NRECORDVALUES = RECORD_VALUES;

// The 19 values of one record of INPUT.IN, in file order.
struct InputRecord {
  int igroup = 0, latt = 0, ikind = 0;
  float a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0;
  int idx[6] = {0, 0, 0, 0, 0, 0};  // IDXMIN(1), IDXMAX(1), IDXMIN(2), IDXMAX(2), IDXMIN(3), IDXMAX(3)
  int nmax = 0;
  float omega1 = 0, omega2 = 0, tollin = 0;
  std::array<std::string, NRECORDVALUES> text{};  // the values as written in the file
  int line = 0;  // line of INPUT.IN on which the record begins
  // Values after the 19th on the record's last line (line `lastLine`), which are not read: a
  // slash ends them, as it ends a list.
  int extraValues = 0;
  int lastLine = 0;
};

// "record N: line L holds K values after the 19th; they are not read", or "" when there are
// none: said once per record (on standard error, as a note of --check).
std::string extraValuesNote(int record, const InputRecord& rec);

// The record of INPUT.IN for analyse(): its values, `title` (line 1) and the texts of the
// values as written.
Record recordOf(const InputRecord& rec, const std::string& title = "");

// What one read of a record found: a record, the normal end of the file, or a record that
// cannot be read (error 9, with the value at fault; its message names the record and the line
// of INPUT.IN).
struct RecordRead {
  enum class Kind { Record, End, Unreadable };
  Kind kind = Kind::End;
  Error fault;
  int record = 0;  // the 1-based number of the record refused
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
  int itlsTwinIndex = 0;  // the twin index of the element and that normal
};

// ---- Run set-up (record_setup.cpp, cell_derivation.cpp) -------------------------------------

// The run parameters of a record with the set-up of the record loop: a negative lower
// obliquity bound made positive, the single-element normalisation, the derived RHOMB and
// holohedry (the holohedry only for a point group in 1..53).
RunParams setUpRecord(const Record& record);
// The first failing check of a record set up as `run` (none when the record passes):
// 6 (point group outside 1..53), 3 (lattice code), 4 (group and lattice), 5 (group and cell),
// 7 (a cell that cannot exist, limits that are not numbers, then OMEGA1 above OMEGA2, OMEGA2
// above 90, NMAX below 1, a negative TOLLIN, the single element (0 0 0)), 8 (index bounds
// beyond +-999, more than a million index triples, NMAX above 9999). The messages name the
// values with the texts of `record`.
std::optional<Error> checkRecord(const Record& record, const RunParams& run);

// The same for a record of INPUT.IN.
void setUpRecord(const InputRecord& rec, RunParams& run);
std::optional<Error> checkRecord(const InputRecord& rec, const RunParams& run);

// "record N: message", as the run and --check name a record's fault.
std::string recordMessage(int record, const Error& error);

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

}  // namespace dravo
