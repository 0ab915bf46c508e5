// The fuzz harness of the engine: arbitrary bytes as INPUT.IN, read by the engine's own reader
// and, for records that reach the element loop, run with sizes small enough for a fuzz run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dravo::fuzz {

// Sizes of the records that reach the element loop; larger ones are cut down to these.
inline constexpr int MAXFUZZNMAX = 8;             // twin-index limit
inline constexpr long long MAXFUZZTRIPLES = 2;    // index triples of the ranges
inline constexpr int MAXFUZZRUNS = 2;             // records that reach the element loop

// The text to run: `bytes` itself when every record the engine would analyse is within the
// sizes above, otherwise the same title and records written out anew with the sizes cut down
// (and without the records past the last one kept).
std::string boundedInput(const std::string& bytes);

// Makes a private temporary directory the current directory, once per process; it is removed
// at exit. Called by the first runOne, so that a fuzzer parent process that only starts
// workers (libFuzzer -fork) keeps its own directory and its relative paths.
void enterScratchDirectory();

// Writes boundedInput(data) as INPUT.IN in the scratch directory and runs the engine there,
// in-process. Aborts when the engine ends in a way no input may give: an exit status other
// than 0 or 1, an exit status 1 without a message on standard error, or an exception.
void runOne(const std::uint8_t* data, std::size_t size);

}  // namespace dravo::fuzz
