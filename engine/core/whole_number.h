// A whole number of a command line: one to four decimal digits, 1 to `most`.
#pragma once

#include <optional>
#include <string_view>

namespace dravo {

inline std::optional<int> parseWholeNumber(std::string_view text, int most) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > most) return std::nullopt;
  return value;
}

}  // namespace dravo
