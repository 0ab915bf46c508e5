// The search capacity as the command lines take it.
#include "analysis/capacity.h"

#include "core/types.h"
#include "core/whole_number.h"

namespace dravo {

std::optional<int> parseCapacity(std::string_view text) {
  return parseWholeNumber(text, MAXCAPACITY);
}

std::string capacityRefusal(const std::string& text) {
  return "bad value of --capacity: '" + text + "' (the search capacity must be a whole number " +
         "from 1 to " + std::to_string(MAXCAPACITY) + ")";
}

}  // namespace dravo
