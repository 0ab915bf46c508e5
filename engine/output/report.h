// The report module: renders the results of the engine as the lines of the text report
// (OUTPUT.OUT) and of the console, exactly as the run writes them, and as OUTPUT.json.
#pragma once

#include <functional>
#include <iosfwd>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/line_counter.h"
#include "analysis/result_model.h"
#include "core/types.h"
#include "analysis/lambda_layout.h"
#include "output/fortran_format.h"
#include "lattice/lattice.h"
#include "twinlattice/twinlattice.h"

namespace dravo {

// The run header, console then report.
void writeRunHeader(const RunParams& run, const Output& out);
// The cell report: metric tensors, volumes and parameters of the derived cells.
void writeCellReport(const CellDerivation& cell, const Output& out);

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

// The console banner of region n of an element (its conventional indices).
void writeRegionBanner(const RunParams& run, const Triple& element, int nlambda,
                       const Output& out);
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

// Where an element's text starts in the report: its first line with text, and that of each
// twin lattice block (0 when it wrote none).
struct ElementLines {
  long element = 0;
  std::vector<long> blocks;
};

// Everything one element writes after its exploration: set-aside line, banner, i-TLS line, the
// lines of the progression, the result report. (The region banners are written as the
// exploration runs.) With a counter on the report's stream, the lines are noted in `lines`.
void writeElementReport(const RunParams& run, const ElementResult& r, const Output& out,
                        LineCountingBuffer* counter = nullptr, ElementLines* lines = nullptr);

// The twinning type named for a pair, without "TWINNING BY " and the padding.
std::string twinningName(int twtype);

// How the text of OUTPUT.json is laid out: indented as the file is written, or compact (no
// blank or line end between tokens) as a line of a survey holds a record.
enum class JsonLayout { Indented, Compact };

// An element's entry of OUTPUT.json rendered as text, ready to take its place in the document:
// the text around the report lines it names (that of the element, then one per twin lattice
// block), and those lines counted from 1 at the first line of the element's own report text
// (0: none). ResultsDocument::addElement moves them to the lines of OUTPUT.OUT.
struct ResultsEntry {
  std::vector<std::string> pieces;  // one more than `lines`
  std::vector<long> lines;
};

// The entry of element result `r` whose report text puts its lines at `lines` (counted as
// above).
ResultsEntry resultsEntry(const RunParams& run, const ElementResult& r, const ElementLines& lines,
                          JsonLayout layout = JsonLayout::Indented);

// Everything an element writes after its exploration, rendered as text: what the run writes to
// the console and to the report, and its OUTPUT.json entry.
struct RenderedElement {
  std::string console;
  std::string report;
  ResultsEntry results;
};

// Renders the output of elements as text, away from the run's streams, so that the thread
// that explored an element can also render it and the run only puts the texts in place. One
// per thread: it keeps the field lists it has parsed.
class ElementRenderer {
 public:
  explicit ElementRenderer(JsonLayout layout = JsonLayout::Indented);
  ~ElementRenderer();
  ElementRenderer(const ElementRenderer&) = delete;
  ElementRenderer& operator=(const ElementRenderer&) = delete;

  // The console banner of region `nlambda` of an element (writeRegionBanner).
  std::string regionBanner(const RunParams& run, const Triple& element, int nlambda);
  // What writeElementReport writes for `r`, with the entry of `r` in OUTPUT.json.
  RenderedElement render(const RunParams& run, const ElementResult& r);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A reader of what a document written as it goes has written to its file, from the start of
// the file (null when it cannot be read).
using ResultsReadBack = std::function<std::unique_ptr<std::istream>()>;

// OUTPUT.json: the results of every record of a run as data (docs/output-json.md). Filled as
// the run goes; written at its end, also when a record failed a check or the run stopped.
class ResultsDocument {
 public:
  static constexpr int VERSION = 1;
  // The document kept in memory (text()), or written as it goes to `out`, the end of the
  // document at finish(). With `readBack` (and `out` a file), a record is written from its
  // first entry on as though it will end without an error, and written again in its place,
  // its entries read back, when it ends otherwise; without, the entries of the record in
  // progress wait in a scratch file until it ends.
  explicit ResultsDocument(JsonLayout layout = JsonLayout::Indented, std::ostream* out = nullptr,
                           ResultsReadBack readBack = {});
  ~ResultsDocument();
  ResultsDocument(const ResultsDocument&) = delete;
  ResultsDocument& operator=(const ResultsDocument&) = delete;

  void setTitle(const std::string& title);  // line 1 of INPUT.IN
  void beginRecord(const RunParams& run);  // a record read and set up
  void tableListing();                     // the record asked for the table listing
  void recordError(int number, const std::string& message);  // of the current record
  void unreadableRecord(int number, const std::string& message);  // "input": null
  // The entry of an element of the current record, its report text starting on line
  // `firstLine` of OUTPUT.OUT.
  void addElement(const ResultsEntry& entry, long firstLine);
  void finish(int exitStatus);             // how the run ended: the document is complete
  // In memory: the document as written (before finish(), completed as it stands).
  std::string text() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// ---- The texts of a run (run_writer.cpp, run_text.cpp) ---------------------------------------

// What a part of a run writes to the console and to the report.
struct OutputText {
  std::string console;
  std::string report;
};

OutputText startText();  // the start banner of the report
// The head of a record that passed its checks: the run header and the cell report.
OutputText recordHeadText(const RunParams& run, const CellDerivation& cell);
OutputText tableListingText();
// The numbered error that ends a run: its framed message, then the end banner of the report
// (not after error 2, a search stopped in the middle of the report's text).
OutputText refusalText(int error);
OutputText closingText();  // the console's last lines after every record was processed
// The framed message of a run that ran out of memory, then the end banner of the report.
OutputText outOfMemoryText();

// Puts the texts of a run on the console and in the report as the run goes, and OUTPUT.json
// together (the entry of each element on the lines of the report where its text stands).
class RunWriter {
 public:
  // OUTPUT.json kept in memory (results()), or written as it goes to `results` (read back
  // with `readBack`, as ResultsDocument has it).
  RunWriter(std::ostream& console, std::streambuf* report,
            JsonLayout layout = JsonLayout::Indented, std::ostream* results = nullptr,
            ResultsReadBack readBack = {});
  RunWriter(const RunWriter&) = delete;
  RunWriter& operator=(const RunWriter&) = delete;

  void start(const std::string& title);  // the start banner; `title`: line 1 of INPUT.IN
  void beginRecord(const RunParams& run);  // a record read and set up
  void recordHead(const RunParams& run, const CellDerivation& cell);
  // The texts are written as they stand (the caller keeps them: the thread that made them may
  // free them).
  void element(const RenderedElement& element);
  void tableListing();
  // The error that ends the run, `message` its line for OUTPUT.json; `unreadable`: a record
  // that could not be read ("input": null).
  void refusal(int error, const std::string& message, bool unreadable = false);
  void closing();
  void outOfMemory();  // the run stopped for lack of memory (outOfMemoryText)
  bool flushReport();  // false when the report could not be written
  // OUTPUT.json, the run ended with `exitStatus` (written as it went: "").
  std::string results(int exitStatus);
  // Texts written on the console as the elements go (the region banners), flushed at once.
  std::ostream& console() { return console_; }

 private:
  void write(const OutputText& text);
  void put(const std::string& console, const std::string& report);
  std::ostream& console_;
  LineCountingBuffer lines_;
  std::ostream report_;
  ResultsDocument results_;
  bool streamed_;  // OUTPUT.json written as it goes
};

// Everything a run of records writes (RunResults), rendered as the command line renders it: the console,
// OUTPUT.OUT, OUTPUT.json, LAMBDA.OUT (none when no element was explored) and the exit status.
struct RunText {
  std::string console;
  std::string report;
  std::string results;
  std::optional<std::string> lambda;
  int exitStatus = 0;
};
RunText renderRun(const RunResults& run, JsonLayout layout = JsonLayout::Indented);


// ---- LAMBDA.OUT (lambda_text.cpp) ----------------------------------------------------------

// LAMBDA.OUT holding `steps`, one block each.
std::string lambdaText(const std::vector<RegionStep>& steps, FormatCache& cache);
std::string lambdaText(const std::vector<RegionStep>& steps);

// One machine-readable progress line (with its line end) for standard error:
// `@progress {"record": r, "done": d, "total": t, "element": [h,k,l], "region": n|null}`.
std::string progressLine(int record, int done, int total, const Triple& element,
                         std::optional<int> region);

// A float as the double nearest to its shortest decimal form that reads back as that float.
double shortestReal(float f);

}  // namespace dravo
