// LAMBDA.OUT, the per-element scratch file of the lambda progression: one block per region step
// (header n, q, ETI, then four records per pair), written through the report-line writer and
// read back list-directed, one record per line.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>

#include "driver/exploration.h"

namespace dravo {

namespace {

constexpr const char* HEADER_FORMAT = "2I4,3X,F6.2";
constexpr const char* INDEX_FORMAT = "3I4,3X,3I4,3X,I4,3X,I4";
constexpr const char* NORMAL_FORMAT = "3(F15.4,2X),3X,3(F15.4,2X),3X,F15.4";

std::string reason() {
  const int e = errno;
  return e != 0 ? std::string(std::strerror(e)) : std::string("input/output error");
}

// The blank-separated values of one record (line).
bool nextRecord(std::istream& in, std::vector<std::string>& tokens) {
  std::string line;
  if (!std::getline(in, line)) return false;
  tokens.clear();
  std::istringstream fields(line);
  std::string t;
  while (fields >> t) tokens.push_back(t);
  return true;
}

// A value too wide for its field is written as asterisks and cannot be read back; say so, since
// the cause (a huge cell, very high indices) is in the input, not in the file system.
std::string tooWideHint(const std::vector<std::string>& tokens) {
  for (const auto& t : tokens)
    if (t.find('*') != std::string::npos)
      return " (a value too wide for its field was written as asterisks: the cell or the twin "
             "indices are too large for the layout of LAMBDA.OUT)";
  return "";
}

// Locale-free conversions (strtof would stop at the point under a decimal-comma locale). The
// file holds what the report-line writer wrote: a sign, digits and a point, NaN or Infinity.
bool parseInt(const std::string& t, int& v) {
  const char* first = t.data();
  if (!t.empty() && t[0] == '+') ++first;
  const auto r = std::from_chars(first, t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && first != t.data() + t.size();
}

bool parseReal(const std::string& t, float& v) {
  const char* first = t.data();
  if (!t.empty() && t[0] == '+') ++first;
  float x = 0.f;
  const auto r = std::from_chars(first, t.data() + t.size(), x);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || first == t.data() + t.size())
    return false;
  v = x;
  return true;
}

// Reads one record of `count` integers (or reals) into out[0..count-1]; values beyond `count`
// on the line are ignored, as a list-directed read does.
template <typename T, typename Parse>
bool readRecord(std::istream& in, T* out, int count, Parse parse, const char* what,
                std::string& why) {
  std::vector<std::string> tokens;
  if (!nextRecord(in, tokens)) {
    why = std::string("the file ends before the ") + what;
    return false;
  }
  if (static_cast<int>(tokens.size()) < count) {
    why = std::string("the ") + what + " holds fewer values than expected" + tooWideHint(tokens);
    return false;
  }
  for (int i = 0; i < count; ++i)
    if (!parse(tokens[i], out[i])) {
      why = std::string("the ") + what + " holds the unreadable value '" + tokens[i] + "'" +
            tooWideHint(tokens);
      return false;
    }
  return true;
}

// Emptying a file that holds data by truncation makes some file systems (ext4) write the old
// data out first, milliseconds for every element of a range; a file removed and created anew
// ends the same and costs nothing. Only a regular file that could be written anyway is
// removed, so that what can and cannot be created is not changed by it (a device or a link is
// left to the truncating open).
void removeOldScratchFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) return;
  if (!std::ofstream(path, std::ios::app).is_open()) return;  // the open for writing reports it
  std::filesystem::remove(path, ec);
}

}  // namespace

void writeLambdaBlock(std::ostream& os, FormatCache& cache, int n, int q, float eti,
                      const PairTable& pairs) {
  const Printer lam(cache, &os);
  lam.write(HEADER_FORMAT, {n, q, eti});
  for (int k = 0; k < q; ++k) {
    const TwinPair& p = pairs.pair[k];
    lam.write(INDEX_FORMAT, FieldValues(p.p.begin(), p.p.end()));
    lam.write(INDEX_FORMAT, FieldValues(p.c.begin(), p.c.end()));  // six values: ends after them
    lam.write(NORMAL_FORMAT, FieldValues(p.np.begin(), p.np.end()));
    lam.write(NORMAL_FORMAT, FieldValues(p.nc.begin(), p.nc.end()));
  }
}

bool readLambdaBlock(std::istream& in, LambdaBlock& block, std::string& why) {
  int header[2] = {0, 0};
  float eti = 0;
  std::vector<std::string> tokens;
  if (!nextRecord(in, tokens)) {
    why = "the file ends before the block header";
    return false;
  }
  if (tokens.size() < 3 || !parseInt(tokens[0], header[0]) || !parseInt(tokens[1], header[1]) ||
      !parseReal(tokens[2], eti)) {
    why = "a block header does not hold two integers and a real" + tooWideHint(tokens);
    return false;
  }
  if (header[1] < 0 || header[1] > MAXPAIRS) {
    why = "a block header names " + std::to_string(header[1]) + " pairs";
    return false;
  }
  block.n = header[0];
  block.q = header[1];
  block.eti = eti;
  block.pairs.assign(block.q, TwinPair{});
  for (TwinPair& p : block.pairs) {
    if (!readRecord(in, p.p.data(), 8, parseInt, "pair record 1", why) ||
        !readRecord(in, p.c.data(), 6, parseInt, "pair record 2", why) ||
        !readRecord(in, p.np.data(), 7, parseReal, "pair record 3", why) ||
        !readRecord(in, p.nc.data(), 6, parseReal, "pair record 4", why))
      return false;
  }
  return true;
}

LambdaWriter::LambdaWriter(const std::string& path, FormatCache& cache)
    : path_(path), cache_(&cache) {
  removeOldScratchFile(path_);
  errno = 0;
  file_.open(path_, std::ios::out | std::ios::trunc);
  if (!file_.is_open()) throw EngineStop{1, "cannot create " + path_ + ": " + reason()};
}

void LambdaWriter::writeBlock(int n, int q, float eti, const PairTable& pairs) {
  // The block must read back as it was written: a value too wide for its field (asterisks) or
  // an index of four digits that runs into its neighbour would make the reload fail. Such a
  // record is refused as too large for the layout (error 8) before the block is written.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  writeLambdaBlock(text, *cache_, n, q, eti, pairs);
  std::istringstream back(text.str());
  LambdaBlock block;
  std::string why;
  if (!readLambdaBlock(back, block, why))
    throw LayoutOverflow{"the step of twin index " + std::to_string(n) +
                         " cannot be recorded in LAMBDA.OUT: " + why};
  errno = 0;
  if (file_.is_open()) {
    file_ << text.str();
    file_.flush();
  }
  if (!file_.is_open() || !file_) throw EngineStop{1, "cannot write " + path_ + ": " + reason()};
}

void LambdaWriter::close() {
  if (!file_.is_open()) return;
  errno = 0;
  file_.close();
  if (file_.fail()) throw EngineStop{1, "cannot write " + path_ + ": " + reason()};
}

}  // namespace dravo
