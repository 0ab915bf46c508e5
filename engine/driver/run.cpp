// Engine entry: files, start banner, the record loop with its checks, and the ending.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <locale>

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

enum class RecordEnd { Next, Listing, Refused };

// A record refused by a numbered check (errors 3 to 9): the framed message on the console and
// in the report, the end banner to the report, and the detail line on standard error.
void refuse(const InputFault& fault, const Output& out, std::ostream& errors) {
  ERRREP(fault.error, out);
  out.rep.write(kEndBanner);
  errors << "dravolimetry: " << fault.detail << '\n';
}

// One record: set-up, table listing or checks, header, cell report and element loop.
RecordEnd processRecord(EngineState& st, const InputRecord& rec, int number, const Output& out,
                        std::ostream& errors) {
  RunParams& run = st.run;
  setUpRecord(rec, run);

  if (run.ikind < 0) {  // the table listing, whatever the other values are
    writeTableListing(out);
    return RecordEnd::Listing;
  }
  if (const InputFault fault = checkRecord(rec, run, number); fault.error != 0) {
    refuse(fault, out, errors);
    return RecordEnd::Refused;
  }

  writeRunHeader(run, out);
  writeCellReport(st, out);
  for (int k = 2; k >= 0; --k)
    if (run.idxmax[k] < run.idxmin[k]) std::swap(run.idxmin[k], run.idxmax[k]);
  try {
    runElementLoop(st, out);
  } catch (const LayoutOverflow& overflow) {
    InputFault fault;
    fault.error = 8;
    fault.record = number;
    fault.detail = "record " + std::to_string(number) + ": " + overflow.message;
    refuse(fault, out, errors);
    throw EngineStop{exit_status::INPUT_ERROR, {}};
  }
  return RecordEnd::Next;
}

// The run itself; the report stream is closed by the caller.
int runRecords(std::istream& input, std::ofstream& report, const Output& out,
               std::ostream& errors) {
  auto reportFailed = [&]() {
    errors << "dravolimetry: writing OUTPUT.OUT failed (disk full or no permission)\n";
    return exit_status::FAILURE;
  };
  int number = 0;
  try {
    writeStartBanner(out);
    InputReader reader(input);
    EngineState st;
    if (!reader.readTitle(st.run.title)) {
      errors << "dravolimetry: INPUT.IN is empty: it holds no title line\n";
      return exit_status::FAILURE;
    }
    InputRecord rec;
    for (;;) {
      const RecordRead got = reader.read(rec);
      if (got.kind == RecordRead::Kind::End) break;
      ++number;
      if (got.kind == RecordRead::Kind::Unreadable) {
        refuse(got.fault, out, errors);
        report.close();
        return report.fail() ? reportFailed() : exit_status::INPUT_ERROR;
      }
      const RecordEnd end = processRecord(st, rec, number, out, errors);
      if (end != RecordEnd::Next) {
        report.close();
        if (report.fail()) return reportFailed();
        return end == RecordEnd::Listing ? exit_status::DONE : exit_status::INPUT_ERROR;
      }
    }
  } catch (const EngineStop& stop) {
    report.close();
    if (!stop.message.empty()) {
      errors << "dravolimetry: ";
      if (stop.exitStatus == exit_status::CAPACITY)
        errors << "record " + std::to_string(number) + ": ";
      errors << stop.message << '\n';
    }
    if (report.fail()) return reportFailed();
    return stop.exitStatus;
  }

  report.close();
  if (report.fail()) return reportFailed();
  out.con.write("/,/,2X,'CALCULATION TERMINATED - THE RESULTS ARE IN THE FILE \"OUTPUT.OUT\"',/,/");
  out.con.write(kEndBanner);
  return exit_status::DONE;
}

}  // namespace

int runEngine(std::ostream& console, std::ostream& errors) {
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
    const Output out(console, &report);
    return runRecords(input, report, out, errors);
  } catch (const std::exception& e) {
    errors << "dravolimetry: internal failure: " << e.what() << '\n';
  } catch (...) {
    errors << "dravolimetry: internal failure (an unknown exception)\n";
  }
  return exit_status::FAILURE;
}

}  // namespace dravo
