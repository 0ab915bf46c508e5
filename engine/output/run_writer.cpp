// The texts of a run as pure functions of its results (the start banner, each record's head,
// the refusal of a record, the closing lines), and the writer that puts them with the texts of
// the elements on the console and in the report as a run goes, counting the report's lines for
// OUTPUT.json.
#include <locale>
#include <sstream>
#include <utility>

#include "output/report.h"

namespace dravo {

namespace {

constexpr const char* START_BANNER =
    "2X,'**********************************************************',/,"
    "2X,'***                    DRAVOLIMETRY                    ***',/,"
    "2X,'*** a program to explore possible crystal twin laws in ***',/,"
    "2X,'*** non-merohedric twins and to analyse hybrid twins   ***',/,"
    "2X,'***    C++ engine of the twin law search, build 2015   ***',/,"
    "2X,'***   method: reticular theory of twinning (README)    ***',/,"
    "2X,'**********************************************************',/";

// Three empty lines, the banner, three empty lines.
constexpr const char* END_BANNER =
    "/,/,/,2X,'#####################',/,"
    "2X,'DRAVOLIMETRY - BUILD 2015',2X,'contact: the dravolimetry issue tracker',/,/,/";

// Runs `write` on string streams standing for the console and the report.
template <typename Write>
OutputText rendered(Write write) {
  std::ostringstream console, report;
  console.imbue(std::locale::classic());
  report.imbue(std::locale::classic());
  const Output out(console, &report);
  write(out);
  return {console.str(), report.str()};
}

}  // namespace

OutputText startText() {
  return rendered([](const Output& out) { out.rep.write(START_BANNER); });
}

OutputText recordHeadText(const RunParams& run, const CellDerivation& cell) {
  return rendered([&](const Output& out) {
    writeRunHeader(run, out);
    writeCellReport(cell, out);
  });
}

OutputText tableListingText() {
  return rendered([](const Output& out) { writeTableListing(out); });
}

OutputText refusalText(int error) {
  return rendered([&](const Output& out) {
    ERRREP(error, out);
    // A search stopped by its capacity ends in the middle of the report's text: no banner.
    if (error != 2) out.rep.write(END_BANNER);
  });
}

OutputText outOfMemoryText() {
  return rendered([](const Output& out) {
    // Framed as the numbered errors are, without a number: no error of the input stopped it.
    constexpr const char* STARS = "2X,'***********************************',"
                                  "'***********************************'";
    out.con.write("/,/");
    out.both.write(STARS);
    out.both.write("2X,'****',5X,' THE COMPUTATION STOPPED: THE MEMORY RAN OUT',13X,'****'");
    out.both.write(STARS);
    out.con.write("/,/");
    out.rep.write(END_BANNER);
  });
}

OutputText closingText() {
  return rendered([](const Output& out) {
    out.con.write(
        "/,/,2X,'CALCULATION TERMINATED - THE RESULTS ARE IN THE FILE \"OUTPUT.OUT\"',/,/");
    out.con.write(END_BANNER);
  });
}

RunWriter::RunWriter(std::ostream& console, std::streambuf* report, JsonLayout layout,
                     std::ostream* results, ResultsReadBack readBack)
    : console_(console), lines_(report), report_(&lines_),
      results_(layout, results, std::move(readBack)),
      streamed_(results != nullptr) {
  report_.imbue(std::locale::classic());
}

void RunWriter::write(const OutputText& text) { put(text.console, text.report); }

void RunWriter::put(const std::string& console, const std::string& report) {
  console_ << console << std::flush;
  report_ << report;
}

void RunWriter::start(const std::string& title) {
  write(startText());
  results_.setTitle(title);
}

void RunWriter::beginRecord(const RunParams& run) { results_.beginRecord(run); }

void RunWriter::recordHead(const RunParams& run, const CellDerivation& cell) {
  write(recordHeadText(run, cell));
}

void RunWriter::element(const RenderedElement& element) {
  const long firstLine = lines_.line();
  put(element.console, element.report);
  results_.addElement(element.results, firstLine);
}

void RunWriter::tableListing() {
  results_.tableListing();
  write(tableListingText());
}

void RunWriter::refusal(int error, const std::string& message, bool unreadable) {
  if (unreadable)
    results_.unreadableRecord(error, message);
  else
    results_.recordError(error, message);
  write(refusalText(error));
}

bool RunWriter::flushReport() { return static_cast<bool>(report_.flush()); }

std::string RunWriter::results(int exitStatus) {
  results_.finish(exitStatus);
  return streamed_ ? std::string() : results_.text();
}

void RunWriter::closing() { write(closingText()); }

void RunWriter::outOfMemory() { write(outOfMemoryText()); }

}  // namespace dravo
