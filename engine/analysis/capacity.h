// The search capacity as the command lines take it (--capacity N of the run, of --cif and of
// the survey): a whole number from 1 to MAXCAPACITY.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dravo {

// N written as a decimal integer without sign or blanks, 1 to MAXCAPACITY; nothing otherwise.
std::optional<int> parseCapacity(std::string_view text);

// Why `text` is no capacity, naming it.
std::string capacityRefusal(const std::string& text);

}  // namespace dravo
