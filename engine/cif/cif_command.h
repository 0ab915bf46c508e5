// The command `dravolimetry --cif FILE [options]`: writes the INPUT.IN text of a CIF on
// standard output, and what it read on standard error, and does not run.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace dravo::cif {

// Runs the command; `args` are the program's arguments after its name, `--cif FILE` among
// them. Returns the exit status: 0 the text was written, 1 the file cannot be read or lacks
// what is needed, 64 a bad command line.
int runCifCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The lines of the help text that describe --cif and its options.
std::string cifOptionsHelp();

}  // namespace dravo::cif
