// The fuzz harness of the engine: arbitrary bytes as INPUT.IN, read by the engine's own reader
// and, for records that reach the element loop, analysed with sizes small enough for a fuzz
// run.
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

// Reads boundedInput(data) as an INPUT.IN text, analyses its records and renders the run, all
// in memory (no file, no directory). Aborts when the engine ends in a way no input may give:
// an exception, an exit status other than 0 to 3, a refusal without a message, or exit status
// 1 (no title line) for a text that has one.
void runOne(const std::uint8_t* data, std::size_t size);

}  // namespace dravo::fuzz
