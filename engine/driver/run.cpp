// Engine entry: files, start banner, the record loop with its checks, and the ending.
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
};

// The console banner of every region as the exploration reaches it.
class ConsoleBanners : public ExplorationObserver {
 public:
  ConsoleBanners(const RunParams& run, const Output& out) : run_(run), out_(out) {}
  void regionStarted(const ElementToExplore& el, int nlambda) override {
    writeRegionBanner(run_, el, nlambda, out_);
  }

 private:
  const RunParams& run_;
  const Output& out_;
};

// One record: set-up, table listing or checks, header, cell report and the elements, each
// explored and then reported.
RecordEnd processRecord(const std::string& title, const InputRecord& rec, RunSinks& sinks) {
  const Output& out = sinks.out;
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
  ConsoleBanners banners(run, out);
  for (const ElementTask& task : listElements(run)) {
    const ElementResult r = exploreElement(run, cell.m, task, banners);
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

int runEngine(std::ostream& console, std::ostream& errors) {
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
  RunSinks sinks{out, lines, results};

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
