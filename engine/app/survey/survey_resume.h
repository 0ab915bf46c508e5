// What an earlier, perhaps interrupted, survey left in its output file.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace dravo::survey {

// A (file, block) pair of a line; an error line of a whole file has no block.
using LineKey = std::pair<std::string, std::optional<std::string>>;

struct EarlierOutput {
  std::uintmax_t keptBytes = 0;  // length of the complete lines; a truncated last line follows
  std::set<LineKey> done;        // the pairs those lines hold
  std::size_t lines = 0;
  std::size_t errorLines = 0;    // lines that are errors (or hold a record that failed)
  std::string failure;           // not empty: the file is not a survey's output (or unreadable)
};

// Reads the output file of an earlier survey; a file that does not exist is an empty output.
EarlierOutput readEarlierOutput(const std::string& path);

}  // namespace dravo::survey
