// The engine's command line: the table of options and the mode each one selects. Without
// arguments the engine runs INPUT.IN of the working directory, as it always has.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace dravo::cli {

// The standard streams a mode works with (the tests hand in string streams).
struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// What the command line asks for, filled in by the options of the table.
struct Invocation {
  enum class Mode { Run, Check, Help };
  Mode mode = Mode::Run;
  std::string modeOption;  // the option that chose the mode ("" for the plain run)
  bool progress = false;   // --progress: progress lines on standard error during the run
  std::optional<std::string> twinCif;  // --twin-cif FILE: the twin laws of the run as a CIF
  bool threadsGiven = false;  // -j N
  std::string threads;        // its N, as written
  std::optional<std::string> capacity;  // --capacity N, as written
};

// Parses `args` (without the program name) and runs the mode they choose; returns the exit
// status. A bad command line writes one line on `io.err` and returns 64.
int runCommandLine(const std::vector<std::string>& args, const Streams& io);

// The usage text of --help: the options and the exit statuses.
std::string usageText();

// --check: reads an INPUT.IN text from `io.in`, runs the reader and the record checks only and
// writes one JSON object on `io.out`; 0 when every record passes, 2 when one fails.
int runCheck(const Streams& io);

}  // namespace dravo::cli
