// The elements of a record explored by several threads, with the output of the serial loop.
#pragma once

#include <functional>
#include <vector>

#include "dravolimetry.h"

namespace dravo {

// Explores one element taken up by the element loop (its steps 5 to 14) on `st`, writing to
// `out`.
using AnalyseElement = std::function<void(EngineState& st, const Triple& elem, const Output& out)>;

// The elements explored by `threads` worker threads, each worker on its own copy of `st` (the
// record's part of it copied again for every element); the console, the report and LAMBDA.OUT
// end exactly as after analyse(st, e, out) for every element in turn, and a stop (EngineStop or
// any other exception) in an element ends the run there, as it would have ended the serial
// loop.
void exploreInParallel(EngineState& st, const std::vector<Triple>& elements, const Output& out,
                       int threads, const AnalyseElement& analyse);

}  // namespace dravo
