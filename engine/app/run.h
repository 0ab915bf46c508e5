// The run of the command line: INPUT.IN of a directory (the working directory unless told
// otherwise) analysed record by record, the report OUTPUT.OUT, the results OUTPUT.json and
// LAMBDA.OUT written beside it.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace dravo {

struct TwinLawElement;  // output/twin_cif.h

// What the command line asks for besides the normal run.
struct RunOptions {
  bool progress = false;  // progress lines on standard error (`@progress {json}`)
  // Receives the twin laws of the whole run as it ends (the elements with located pairs, for
  // the twin-law CIF the caller writes); false, with the reason, when they cannot be written.
  std::function<bool(const std::vector<TwinLawElement>&, std::string& why)> twinLaws;
  int threads = 1;        // threads exploring the elements of a record (1: one after the other)
  std::string directory;  // where the files are; "": the working directory
};

// The whole run; returns the exit status.
int runEngine(std::ostream& console, std::ostream& errors, const RunOptions& options = {});

}  // namespace dravo
