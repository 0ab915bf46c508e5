// An INPUT.IN text analysed in memory as the program analyses the file: its records read in
// order, each analysed until one is refused, fails, lists the tables or cannot be read.
#pragma once

#include <sstream>
#include <string>

#include "dravolimetry/analysis.h"
#include "driver/driver.h"
#include "driver/report/report.h"

namespace dravo::testing {

inline RunResults analysedFile(const std::string& text, int threads = 1) {
  std::istringstream in(text);
  InputReader reader(in);
  RunResults run;
  reader.readTitle(run.title);
  AnalysisOptions options;
  options.threads = threads;
  InputRecord rec;
  for (;;) {
    const RecordRead got = reader.read(rec);
    if (got.kind == RecordRead::Kind::End) break;
    if (got.kind == RecordRead::Kind::Unreadable) {
      run.unreadable = got.fault;
      break;
    }
    run.records.push_back(analyse(recordOf(rec, run.title), options));
    const RecordResult& r = run.records.back();
    if (r.listing || r.error || r.cancelled) break;
  }
  return run;
}

}  // namespace dravo::testing
