#include "app/lambda_out.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <locale>
#include <sstream>

#include "app/run_files.h"
#include "output/report.h"

namespace dravo::cli {

namespace {

std::string reason() {
  const int e = errno;
  return e != 0 ? std::string(std::strerror(e)) : std::string("input/output error");
}

// Emptying a file that holds data by truncation makes some file systems (ext4) write the old
// data out first, milliseconds for every element of a range; a file removed and created anew
// ends the same and costs nothing. Only a regular file that could be written anyway is
// removed, so that what can and cannot be created is not changed by it.
void removeOldFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) return;
  if (!std::ofstream(path, std::ios::app).is_open()) return;  // the open for writing reports it
  std::filesystem::remove(path, ec);
}

}  // namespace

bool LambdaOut::create() {
  if (file_.is_open()) file_.close();
  file_.clear();
  if (const std::optional<std::string> refused = unwritableOwnFile(path_, "LAMBDA.OUT")) {
    why_ = *refused;
    return false;
  }
  removeOldFile(path_);
  errno = 0;
  file_.open(path_, std::ios::out | std::ios::trunc);
  if (file_.is_open()) return true;
  why_ = "cannot create " + path_ + ": " + reason();
  return false;
}

bool LambdaOut::append(const std::string& text) {
  errno = 0;
  if (file_.is_open()) {
    file_ << text;
    file_.flush();
  }
  if (file_.is_open() && file_) return true;
  why_ = "cannot write " + path_ + ": " + reason();
  return false;
}

bool LambdaOut::write(const RegionStep& step) {
  std::ostringstream block;
  block.imbue(std::locale::classic());
  writeLambdaBlock(block, cache_, step.n, step.q, step.eti, step.pairs.data());
  return append(block.str());
}

bool LambdaOut::replace(const std::vector<RegionStep>& steps) {
  if (!create() || !append(lambdaText(steps, cache_))) return false;
  errno = 0;
  file_.close();
  if (!file_.fail()) return true;
  why_ = "cannot write " + path_ + ": " + reason();
  return false;
}

}  // namespace dravo::cli
