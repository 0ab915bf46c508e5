/*
 * Stages the text in a neighbouring file and renames it over the destination, deleting the
 * temporary on either failure path.
 */
#include "app/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace dravo::cli {

bool replaceFile(const std::string& path, const std::string& text, std::string& why) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    // close() flushes what is still buffered, so a full disk fails here, before the rename.
    if (out) out.close();
    if (!out) {
      why = "cannot write " + temporary + ": " + std::strerror(errno);
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    why = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace dravo::cli
