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

#include "driver/exploration/exploration.h"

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
    const Triple &h = p.planeP, &u = p.directionP, &hc = p.plane, &uc = p.direction;
    lam.write(INDEX_FORMAT, {h[0], h[1], h[2], u[0], u[1], u[2], p.n, p.twinIndex});
    lam.write(INDEX_FORMAT, {hc[0], hc[1], hc[2], uc[0], uc[1], uc[2]});  // ends after them
    const Vec3 &un = p.directionNormalP, &hn = p.planeNormalP;
    lam.write(NORMAL_FORMAT, {un[0], un[1], un[2], hn[0], hn[1], hn[2], p.obliquity});
    const Vec3 &ucn = p.directionNormal, &hcn = p.planeNormal;
    lam.write(NORMAL_FORMAT, {ucn[0], ucn[1], ucn[2], hcn[0], hcn[1], hcn[2]});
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
    int r1[8], r2[6];
    float r3[7], r4[6];
    if (!readRecord(in, r1, 8, parseInt, "pair record 1", why) ||
        !readRecord(in, r2, 6, parseInt, "pair record 2", why) ||
        !readRecord(in, r3, 7, parseReal, "pair record 3", why) ||
        !readRecord(in, r4, 6, parseReal, "pair record 4", why))
      return false;
    p.planeP = {r1[0], r1[1], r1[2]};
    p.directionP = {r1[3], r1[4], r1[5]};
    p.n = r1[6];
    p.twinIndex = r1[7];
    p.plane = {r2[0], r2[1], r2[2]};
    p.direction = {r2[3], r2[4], r2[5]};
    p.directionNormalP = {r3[0], r3[1], r3[2]};
    p.planeNormalP = {r3[3], r3[4], r3[5]};
    p.obliquity = r3[6];
    p.directionNormal = {r4[0], r4[1], r4[2]};
    p.planeNormal = {r4[3], r4[4], r4[5]};
  }
  return true;
}

LambdaWriter::LambdaWriter(const std::string& path, std::vector<RegionStep>& steps,
                           LambdaMemory* memory)
    : path_(path), steps_(&steps), memory_(memory) {
  steps_->clear();
  if (memory_) {
    memoryOpen_ = true;
    memory_->forward(LambdaStep::Create, {});
    return;
  }
  removeOldScratchFile(path_);
  errno = 0;
  file_.open(path_, std::ios::out | std::ios::trunc);
  if (!file_.is_open()) throw EngineStop{exit_status::FAILURE, "cannot create " + path_ + ": " + reason()};
}

void LambdaWriter::writeBlock(int n, int q, float eti, const PairTable& pairs) {
  // The block's text, once: read back into the step kept in memory, so that every value has
  // the rounding the file gives it, and written to the file. The block must read back as it
  // was written: a value too wide for its field (asterisks) or an index of four digits that
  // runs into its neighbour could not. Such a record is refused as too large for the layout
  // (error 8) before the block is written.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  writeLambdaBlock(text, cache_, n, q, eti, pairs);
  const std::string block = text.str();
  RegionStep step = readStep(block);
  if (!step.readable)
    throw EngineError{8, "the step of twin index " + std::to_string(n) +
                             " cannot be recorded in LAMBDA.OUT: " + step.why};
  writeText(block);
  steps_->push_back(std::move(step));
}

void LambdaWriter::writeText(const std::string& text) {
  if (memory_) {
    memory_->forward(LambdaStep::Write, text);
    return;
  }
  errno = 0;
  if (file_.is_open()) {
    file_ << text;
    file_.flush();
  }
  if (!file_.is_open() || !file_) throw EngineStop{exit_status::FAILURE, "cannot write " + path_ + ": " + reason()};
}

RegionStep readStep(const std::string& blockText) {
  std::istringstream in(blockText);
  LambdaBlock read;
  RegionStep step;
  step.readable = readLambdaBlock(in, read, step.why);
  step.n = read.n;
  step.q = read.q;
  step.eti = read.eti;
  step.pairs = std::move(read.pairs);
  return step;
}

void LambdaWriter::close() {
  if (memory_) {
    if (!memoryOpen_) return;
    memoryOpen_ = false;
    memory_->forward(LambdaStep::Close, {});
    return;
  }
  if (!file_.is_open()) return;
  errno = 0;
  file_.close();
  if (file_.fail()) throw EngineStop{exit_status::FAILURE, "cannot write " + path_ + ": " + reason()};
}

}  // namespace dravo
