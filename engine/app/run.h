// The run of the command line: INPUT.IN of a directory (the working directory unless told
// otherwise) analysed record by record, the report OUTPUT.OUT, the results OUTPUT.json and
// LAMBDA.OUT written beside it.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace dravo {

// What the command line asks for besides the normal run.
struct RunOptions {
  bool progress = false;  // progress lines on standard error (`@progress {json}`)
  // The twin-law CIF of the run (--twin-cif FILE): a path the caller has checked (not one of
  // the run's own files, absent or a regular file). Removed as the run starts, and written,
  // last, only when the run succeeds.
  std::optional<std::string> twinCif;
  int threads = 1;        // threads exploring the elements of a record (1: one after the other)
  int capacity = 1;       // the search capacity (--capacity, AnalysisOptions::capacity)
  std::string directory;  // where the files are; "": the working directory
};

// The whole run, holding the directory's lock; returns the exit status.
// The files alone tell how the run ended: OUTPUT.json and the twin-law CIF of an earlier run
// are removed as it starts; OUTPUT.json, with the run's exit status, and the twin-law CIF are
// put in place last, once every other file is written (no twin-law CIF after a failure).
int runEngine(std::ostream& console, std::ostream& errors, const RunOptions& options = {});

}  // namespace dravo
