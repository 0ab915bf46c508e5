// Engine entry: files, start banner, the record loop with its checks, and the ending.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "driver/driver.h"
#include "driver/report/report.h"
#include "driver/result_model.h"
#include "geometry/geometry.h"

namespace dravo {

namespace {

void writeStartBanner(const Output& out) {
  out.rep.write(
      "2X,'**********************************************************',/,"
      "2X,'***                    DRAVOLIMETRY                    ***',/,"
      "2X,'*** a program to explore possible crystal twin laws in ***',/,"
      "2X,'*** non-merohedric twins and to analyse hybrid twins   ***',/,"
      "2X,'***    C++ engine of the twin law search, build 2015   ***',/,"
      "2X,'***   method: reticular theory of twinning (README)    ***',/,"
      "2X,'**********************************************************',/");
}

// Three empty lines, the banner, three empty lines.
constexpr const char* kEndBanner =
    "/,/,/,2X,'#####################',/,"
    "2X,'DRAVOLIMETRY - BUILD 2015',2X,'contact: the dravolimetry issue tracker',/,/,/";

enum class RecordEnd { Next, Stop };

constexpr const char* kResultsFile = "OUTPUT.json";

// What a record's stages write to besides the report streams.
struct RunSinks {
  const Output& out;
  LineCountingBuffer& lines;  // on the report's stream
  ResultsDocument& results;
  std::ostream* progress;     // standard error with --progress, else null
  int record = 0;             // the record being processed, from 1
};

// What the run says while an element is explored: the console banner of every region, and
// with --progress a progress line per element start, region and element end.
class ExplorationProgress : public ExplorationObserver {
 public:
  ExplorationProgress(const RunParams& run, const RunSinks& sinks, int total)
      : run_(run), sinks_(sinks), total_(total) {}
  void elementStarted(const ElementToExplore& el) { say(el, std::nullopt); }
  void regionStarted(const ElementToExplore& el, int nlambda) override {
    writeRegionBanner(run_, el, nlambda, sinks_.out);
    say(el, nlambda);
  }
  void elementEnded(const ElementToExplore& el) {
    ++done_;
    say(el, std::nullopt);
  }

 private:
  void say(const ElementToExplore& el, std::optional<int> region) {
    if (sinks_.progress)
      *sinks_.progress << progressLine(sinks_.record, done_, total_, el.elem, region) << std::flush;
  }
  const RunParams& run_;
  const RunSinks& sinks_;
  int total_;
  int done_ = 0;
};

// One record: set-up, table listing or checks, header, cell report and the elements, each
// explored and then reported.
RecordEnd processRecord(const std::string& title, const InputRecord& rec, RunSinks& sinks) {
  const Output& out = sinks.out;
  ++sinks.record;
  RunParams run;
  run.title = title;
  setUpRecord(rec, run);  // fixed from here on
  sinks.results.beginRecord(run);

  if (run.ikind < 0) {  // the table listing, whatever the other values are
    sinks.results.tableListing();
    writeTableListing(out);
    return RecordEnd::Stop;
  }
  if (const int error = recordError(run); error != 0) {
    sinks.results.recordError(error, errorText(error));
    ERRREP(error, out);
    out.rep.write(kEndBanner);
    return RecordEnd::Stop;
  }

  writeRunHeader(run, out);
  const CellDerivation cell = deriveCell(run);
  writeCellReport(cell, out);
  const std::vector<ElementTask> tasks = listElements(run);
  const int total = static_cast<int>(std::count_if(
      tasks.begin(), tasks.end(), [](const ElementTask& t) { return t.skipped == SkipReason::None; }));
  ExplorationProgress progress(run, sinks, total);
  for (const ElementTask& task : tasks) {
    const bool explored = task.skipped == SkipReason::None;
    if (explored) progress.elementStarted(task.element);
    const ElementResult r = exploreElement(run, cell.m, task, progress);
    if (explored && !r.error && !r.stop) progress.elementEnded(task.element);
    ElementLines lines;
    writeElementReport(run, r, out, &sinks.lines, &lines);
    sinks.results.addElement(run, r, lines);
    if (r.error) {
      sinks.results.recordError(r.error->number, errorText(r.error->number));
      ERRREP(r.error->number, out);
      throw EngineStop{0, r.error->detail};
    }
    if (r.stop) throw *r.stop;
  }
  return RecordEnd::Next;
}

}  // namespace

int runEngine(std::ostream& console, std::ostream& errors, const RunOptions& options) {
  std::ifstream input("INPUT.IN", std::ios::binary);
  if (!input) {
    const Output out(console, nullptr);
    ERRREP(1, out);
    return 0;
  }
  std::ofstream report("OUTPUT.OUT", std::ios::trunc | std::ios::binary);
  if (!report) {
    errors << "dravolimetry: cannot create OUTPUT.OUT: " << std::strerror(errno) << '\n';
    return 1;
  }
  // The results of an earlier run never stay beside a new report.
  std::remove(kResultsFile);
  LineCountingBuffer lines(report.rdbuf());
  std::ostream reportStream(&lines);
  const Output out(console, &reportStream);
  ResultsDocument results;
  RunSinks sinks{out, lines, results, options.progress ? &errors : nullptr};

  auto reportFailed = [&]() {
    errors << "dravolimetry: writing OUTPUT.OUT failed (disk full or no permission)\n";
    return 1;
  };
  // Closes the report and writes OUTPUT.json beside it; the exit status of the run.
  auto finish = [&](int status) {
    reportStream.flush();
    report.close();
    if ((reportStream.fail() || report.fail()) && status == 0) status = reportFailed();
    results.finish(status);
    std::string why;
    if (!results.write(kResultsFile, why)) {
      errors << "dravolimetry: " << why << '\n';
      if (status == 0) status = 1;
    }
    return status;
  };

  try {
    writeStartBanner(out);
    InputReader reader(input);
    std::string title;
    if (!reader.readTitle(title)) {
      errors << "dravolimetry: INPUT.IN is empty: it holds no title line\n";
      return finish(1);
    }
    results.setTitle(title);
    InputRecord rec;
    while (reader.readRecord(rec))
      if (processRecord(title, rec, sinks) == RecordEnd::Stop) return finish(0);
  } catch (const EngineStop& stop) {
    if (!stop.message.empty()) errors << "dravolimetry: " << stop.message << '\n';
    return finish(stop.exitStatus);
  }

  const int status = finish(0);
  if (status != 0) return status;
  out.con.write("/,/,2X,'CALCULATION TERMINATED - THE RESULTS ARE IN THE FILE \"OUTPUT.OUT\"',/,/");
  out.con.write(kEndBanner);
  return 0;
}

}  // namespace dravo
