// Exploring one record by running the engine as a child process in a private temporary
// directory: the survey's working directory never sees INPUT.IN, OUTPUT.OUT or LAMBDA.OUT, and
// a record that brings the engine down costs only that record.
#pragma once

#include <string>

#include "driver/survey/survey.h"

namespace dravo::survey {

// The INPUT.IN text of one record, as the CIF import writes it: the title line (one line of
// at most 80 characters) and the 19 values, reals that read back to the same floats.
std::string inputText(const std::string& title, const InputRecord& record);

// An ExploreRecord that runs the engine at `enginePath` (serially: one thread) on the record
// and returns the record of the OUTPUT.json it writes.
ExploreRecord engineProcessExplorer(std::string enginePath);

// The path of the running program (for the survey to run its own engine).
std::string runningProgram();

}  // namespace dravo::survey
