// A file of the run written whole or not at all.
#pragma once

#include <string>

namespace dravo::cli {

// Writes `text` to `path` through the temporary file path + ".tmp", renamed at the end, so that
// no partial file is ever left under `path`; false (with the reason) when that fails.
bool replaceFile(const std::string& path, const std::string& text, std::string& why);

}  // namespace dravo::cli
