// Engine entry: files, start banner, the record loop with its checks, and the ending.
#include <algorithm>
#include <optional>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <locale>
#include <memory>

#include "driver/driver.h"
#include "driver/parallel/parallel_elements.h"
#include "driver/report/report.h"
#include "driver/result_model.h"
#include "driver/twin_laws.h"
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

enum class RecordEnd { Next, Listing, Refused };

constexpr const char* kResultsFile = "OUTPUT.json";

// The one way a numbered error ends a run (errors 2 to 9; error 1 has no report to write to):
// the framed message on the console and in the report, the end banner to the report (not after
// a search stopped by its capacity, which ends in the middle of the report's text), and the
// detail line on standard error. Returns the exit status of the error.
int refuse(int error, const std::string& detail, const Output& out, std::ostream& errors) {
  ERRREP(error, out);
  if (error != 2) out.rep.write(kEndBanner);
  errors << "dravolimetry: " << detail << '\n';
  return exit_status::ofError(error);
}

// Where a record's stages write besides the report streams.
struct RunSinks {
  const Output& out;
  std::ostream& errors;
  LineCountingBuffer& lines;  // on the report's stream
  ResultsDocument& results;
  bool progress;              // progress lines on `errors`
  std::vector<TwinLawElement>* twinLaws;  // the elements of the twin-law CIF, or null
  int threads = 1;            // threads exploring the elements of a record
  int record = 0;             // the record being processed, from 1
  bool completed = false;     // every record was processed
};

// A record's failure in the middle of its exploration, as the exit status the run ends with.
struct RecordStopped {
  int exitStatus;
};

// The element loop of one record: what each element says (the console banner of every region,
// with --progress a progress line per element start, region and element end), its report, its
// entry in OUTPUT.json and its twin laws, rendered on the thread that explored it and written
// here in element order, with the stop that its failure makes.
class RecordElements : public ElementWork {
 public:
  RecordElements(const RunParams& run, const std::vector<ElementTask>& tasks, RunSinks& sinks)
      : run_(run), tasks_(tasks), sinks_(sinks), renderers_(std::max(sinks.threads, 1)) {
    // An element starts when every explored element before it has ended.
    int done = 0;
    for (const ElementTask& t : tasks) {
      doneBefore_.push_back(done);
      if (t.skipped == SkipReason::None) ++done;
    }
    total_ = done;
  }
  int total() const { return total_; }

  std::string startLine(std::size_t k) override {
    if (!explored(k)) return {};
    return progress(k, doneBefore_[k], std::nullopt);
  }
  RegionText region(int worker, std::size_t k, int nlambda) override {
    return {renderer(worker).regionBanner(run_, tasks_[k].element, nlambda),
            progress(k, doneBefore_[k], nlambda)};
  }
  FinishedElement finish(int worker, std::size_t k, const ElementResult& r) override {
    FinishedElement f;
    f.text = renderer(worker).render(run_, r);
    if (explored(k) && !r.error && !r.stop)
      f.endLine = progress(k, doneBefore_[k] + 1, std::nullopt);
    if (sinks_.twinLaws && !r.reported.empty())
      f.twinLaw = twinLawElementOf(sinks_.record, run_, r);
    f.error = r.error;
    f.stop = r.stop;
    return f;
  }

  void show(LiveStream stream, const std::string& text) override {
    if (stream == LiveStream::Console)
      sinks_.out.con.writeText(text);
    else
      sinks_.errors << text << std::flush;
  }
  void deliver(std::size_t, FinishedElement&& f) override {
    if (!f.endLine.empty()) show(LiveStream::Errors, f.endLine);
    const long firstLine = sinks_.lines.line();
    sinks_.out.con.writeText(f.text.console);
    sinks_.out.rep.writeText(f.text.report);
    sinks_.results.addElement(std::move(f.text.results), firstLine);
    if (sinks_.twinLaws && f.twinLaw) sinks_.twinLaws->push_back(std::move(*f.twinLaw));
    if (f.error) {
      const std::string detail =
          "record " + std::to_string(sinks_.record) + ": " + f.error->detail;
      sinks_.results.recordError(f.error->number, detail);
      throw RecordStopped{refuse(f.error->number, detail, sinks_.out, sinks_.errors)};
    }
    if (f.stop) throw *f.stop;
  }

 private:
  bool explored(std::size_t k) const { return tasks_[k].skipped == SkipReason::None; }
  std::string progress(std::size_t k, int done, std::optional<int> region) const {
    if (!sinks_.progress) return {};
    return progressLine(sinks_.record, done, total_, tasks_[k].element.elem, region);
  }
  // Made by its worker on first use; no two workers share one.
  ElementRenderer& renderer(int worker) {
    std::unique_ptr<ElementRenderer>& r = renderers_[static_cast<std::size_t>(worker)];
    if (!r) r = std::make_unique<ElementRenderer>();
    return *r;
  }

  const RunParams& run_;
  const std::vector<ElementTask>& tasks_;
  RunSinks& sinks_;
  std::vector<int> doneBefore_;  // explored elements before each task
  int total_ = 0;
  std::vector<std::unique_ptr<ElementRenderer>> renderers_;  // one per worker
};

// One record: set-up, table listing or checks, header, cell report and the elements, each
// explored and then reported.
RecordEnd processRecord(const std::string& title, const InputRecord& rec, RunSinks& sinks) {
  const Output& out = sinks.out;
  const int number = sinks.record;
  RunParams run;
  run.title = title;
  setUpRecord(rec, run);  // fixed from here on
  sinks.results.beginRecord(run);

  if (run.listing) {  // the table listing, whatever the other values are
    sinks.results.tableListing();
    writeTableListing(out);
    return RecordEnd::Listing;
  }
  if (const InputFault fault = checkRecord(rec, run, number); fault.error != 0) {
    sinks.results.recordError(fault.error, fault.detail);
    refuse(fault.error, fault.detail, out, sinks.errors);
    return RecordEnd::Refused;
  }

  writeRunHeader(run, out);
  const CellDerivation cell = deriveCell(run);
  writeCellReport(cell, out);
  const std::vector<ElementTask> tasks = listElements(run);
  RecordElements elements(run, tasks, sinks);
  if (sinks.threads > 1 && elements.total() > 1)
    exploreInParallel(run, cell.m, tasks, sinks.threads, "LAMBDA.OUT", elements);
  else
    exploreInOrder(run, cell.m, tasks, "LAMBDA.OUT", elements);
  return RecordEnd::Next;
}

// The records of INPUT.IN; returns the exit status (the report is closed by the caller).
int runRecords(std::istream& input, RunSinks& sinks) {
  const Output& out = sinks.out;
  std::ostream& errors = sinks.errors;
  try {
    writeStartBanner(out);
    InputReader reader(input);
    std::string title;
    if (!reader.readTitle(title)) {
      errors << "dravolimetry: INPUT.IN is empty: it holds no title line\n";
      return exit_status::FAILURE;
    }
    sinks.results.setTitle(title);
    InputRecord rec;
    for (;;) {
      const RecordRead got = reader.read(rec);
      if (got.kind == RecordRead::Kind::End) break;
      ++sinks.record;
      if (got.kind == RecordRead::Kind::Unreadable) {
        sinks.results.unreadableRecord(got.fault.error, got.fault.detail);
        return refuse(got.fault.error, got.fault.detail, out, errors);
      }
      const RecordEnd end = processRecord(title, rec, sinks);
      if (end == RecordEnd::Listing) return exit_status::DONE;
      if (end == RecordEnd::Refused) return exit_status::INPUT_ERROR;
    }
  } catch (const RecordStopped& stopped) {
    return stopped.exitStatus;
  } catch (const EngineStop& stop) {
    if (!stop.message.empty()) errors << "dravolimetry: " << stop.message << '\n';
    return stop.exitStatus;
  }
  sinks.completed = true;
  return exit_status::DONE;
}

// The run with the report open: OUTPUT.json is written beside it at the end, whatever the end.
int runWithReport(std::istream& input, std::ofstream& report, std::ostream& console,
                  std::ostream& errors, const RunOptions& options) {
  // The results of an earlier run never stay beside a new report.
  std::remove(kResultsFile);
  LineCountingBuffer lines(report.rdbuf());
  std::ostream reportStream(&lines);
  reportStream.imbue(std::locale::classic());
  const Output out(console, &reportStream);
  ResultsDocument results;
  std::vector<TwinLawElement> twinLaws;
  RunSinks sinks{out, errors, lines, results, options.progress,
                 options.twinLaws ? &twinLaws : nullptr};
  sinks.threads = options.threads;

  int status = runRecords(input, sinks);
  reportStream.flush();
  report.close();
  if (reportStream.fail() || report.fail()) {
    errors << "dravolimetry: writing OUTPUT.OUT failed (disk full or no permission)\n";
    status = exit_status::FAILURE;
  }
  results.finish(status);
  std::string why;
  if (!results.write(kResultsFile, why)) {
    errors << "dravolimetry: " << why << '\n';
    status = exit_status::FAILURE;
  }
  if (options.twinLaws && !options.twinLaws(twinLaws, why)) {
    errors << "dravolimetry: " << why << '\n';
    status = exit_status::FAILURE;
  }
  if (sinks.completed && status == exit_status::DONE) {
    out.con.write(
        "/,/,2X,'CALCULATION TERMINATED - THE RESULTS ARE IN THE FILE \"OUTPUT.OUT\"',/,/");
    out.con.write(kEndBanner);
  }
  return status;
}

}  // namespace

int runEngine(std::ostream& console, std::ostream& errors, const RunOptions& options) {
  // Whatever goes wrong inside (a malformed field list, memory, any exception) ends with a
  // message and a failure status, never with std::terminate.
  try {
    std::ifstream input("INPUT.IN", std::ios::binary);
    if (!input) {
      const Output out(console, nullptr);
      ERRREP(1, out);
      errors << "dravolimetry: cannot open INPUT.IN in the working directory: "
             << std::strerror(errno) << '\n';
      return exit_status::FAILURE;
    }
    std::ofstream report("OUTPUT.OUT", std::ios::trunc | std::ios::binary);
    if (!report) {
      errors << "dravolimetry: cannot create OUTPUT.OUT: " << std::strerror(errno) << '\n';
      return exit_status::FAILURE;
    }
    report.imbue(std::locale::classic());
    return runWithReport(input, report, console, errors, options);
  } catch (const std::exception& e) {
    errors << "dravolimetry: internal failure: " << e.what() << '\n';
  } catch (...) {
    errors << "dravolimetry: internal failure (an unknown exception)\n";
  }
  return exit_status::FAILURE;
}

}  // namespace dravo
