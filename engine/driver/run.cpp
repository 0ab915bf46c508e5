// Engine entry: files, start banner, the record loop with its checks, and the ending.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "driver/driver.h"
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

// One record: set-up, table listing or checks, header, cell report and element loop.
RecordEnd processRecord(EngineState& st, const InputRecord& rec, const Output& out,
                        int threads) {
  RunParams& run = st.run;
  setUpRecord(rec, run);

  if (run.ikind < 0) {  // the table listing, whatever the other values are
    writeTableListing(out);
    return RecordEnd::Stop;
  }
  if (const int error = recordError(run); error != 0) {
    ERRREP(error, out);
    out.rep.write(kEndBanner);
    return RecordEnd::Stop;
  }

  writeRunHeader(run, out);
  writeCellReport(st, out);
  for (int k = 2; k >= 0; --k)
    if (run.idxmax[k] < run.idxmin[k]) std::swap(run.idxmin[k], run.idxmax[k]);
  runElementLoop(st, out, threads);
  return RecordEnd::Next;
}

}  // namespace

int runEngine(std::ostream& console, std::ostream& errors, int threads) {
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
  const Output out(console, &report);

  auto reportFailed = [&]() {
    errors << "dravolimetry: writing OUTPUT.OUT failed (disk full or no permission)\n";
    return 1;
  };

  try {
    writeStartBanner(out);
    InputReader reader(input);
    EngineState st;
    if (!reader.readTitle(st.run.title)) {
      errors << "dravolimetry: INPUT.IN is empty: it holds no title line\n";
      return 1;
    }
    InputRecord rec;
    while (reader.readRecord(rec)) {
      if (processRecord(st, rec, out, threads) == RecordEnd::Stop) {
        report.close();
        return report.fail() ? reportFailed() : 0;
      }
    }
  } catch (const EngineStop& stop) {
    report.close();
    if (!stop.message.empty()) errors << "dravolimetry: " << stop.message << '\n';
    if (stop.exitStatus == 0 && report.fail()) return reportFailed();
    return stop.exitStatus;
  }

  report.close();
  if (report.fail()) return reportFailed();
  out.con.write("/,/,2X,'CALCULATION TERMINATED - THE RESULTS ARE IN THE FILE \"OUTPUT.OUT\"',/,/");
  out.con.write(kEndBanner);
  return 0;
}

}  // namespace dravo
