// The elements of the twin-law CIF from the result model.
#pragma once

#include "analysis/result_model.h"
#include "output/twin_cif.h"

namespace dravo {

// The element with its reported pairs as the twin-law CIF describes it (record counted from 1).
TwinLawElement twinLawElementOf(int record, const RunParams& run, const ElementResult& r);

}  // namespace dravo
