// A record of a survey explored by the library in this process, one task an element: read as
// the engine program reads the INPUT.IN the CIF import writes for it, its results the record
// the program's OUTPUT.json holds. No process, no file, no directory.
#pragma once

#include <memory>
#include <string>

#include "app/survey/survey.h"

namespace dravo::survey {

// The INPUT.IN text of one record, as the CIF import writes it: the title line (one line of
// at most 80 characters) and the 19 values, reals that read back to the same floats.
std::string inputText(const std::string& title, const InputRecord& record);

// The record set up, checked and its elements listed (a PlanRecord): one task for each element
// to explore with the search capacity `capacity`; result() the record of OUTPUT.json for
// inputText(title, record) (without `withText`, the summary of a record explored alone: its
// text is not rendered). Once `stop` is set, the elements under way end at their next region,
// cancelled.
std::unique_ptr<RecordTasks> engineRecord(const std::string& title, const InputRecord& record,
                                          int capacity = 1, bool withText = true,
                                          const StopRequest* stop = nullptr);

}  // namespace dravo::survey
