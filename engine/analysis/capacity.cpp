// The search capacity as the command lines take it.
#include "analysis/capacity.h"

#include "core/types.h"

namespace dravo {

std::optional<int> parseCapacity(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > MAXCAPACITY) return std::nullopt;
  return value;
}

std::string capacityRefusal(const std::string& text) {
  return "bad value of --capacity: '" + text + "' (the search capacity must be a whole number " +
         "from 1 to " + std::to_string(MAXCAPACITY) + ")";
}

}  // namespace dravo
