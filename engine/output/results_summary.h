// The part of a record's OUTPUT.json that a summary of its twin laws reads (the best pairs of a
// survey line), made from the results without rendering and reading back the whole record.
#pragma once

#include <nlohmann/json.hpp>

#include "analysis/result_model.h"

namespace dravo {

// {"input": {"kind"}, "error", "elements": [{"element", "skipped", "pairs"}]}, each value as OUTPUT.json
// holds it, of a record that passed its checks (it has a cell) and is record `number` of its run.
nlohmann::ordered_json resultsSummary(const RecordResult& record, int number);

}  // namespace dravo
