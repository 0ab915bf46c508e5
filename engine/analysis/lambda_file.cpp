// LAMBDA.OUT's fields as a step of the computation: the values of a region step are recorded
// with the rounding the fields of the file give them (the progression compares these values,
// and the file rendered from them reads back as them), and a step with a value that one of the
// fields cannot hold is refused (error 8). Also the list-directed reader of a block, which
// says why a block cannot be read.
#include <charconv>
#include <istream>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "analysis/exploration.h"
#include "analysis/lambda_layout.h"

namespace dravo {

namespace {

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

// The widths of the fields (LAMBDA_HEADER_FORMAT, LAMBDA_INDEX_FORMAT, LAMBDA_NORMAL_FORMAT):
// I4 for every integer, F6.2 for the effective twin index, F15.4 for the reals of a pair.
constexpr int INDEX_WIDTH = 4;
constexpr int ETI_WIDTH = 6, ETI_DECIMALS = 2;
constexpr int REAL_WIDTH = 15, REAL_DECIMALS = 4;

// An integer reads back as itself when its digits fit the field and, in a field right after
// another one (no blank column between them), leave a blank before them: otherwise they run
// into the digits of the field before.
bool integerFits(int v, bool afterField) {
  const std::size_t digits = std::to_string(v).size();
  return afterField ? digits < INDEX_WIDTH : digits <= INDEX_WIDTH;
}

// A real reads back as the float nearest to the decimal text of its field (the value rounded to
// the field's decimals, ties to even on its exact value); false when the field holds asterisks.
// (Every field of a real has blank columns around it.)
bool realFits(float& v, int w, int d) {
  const std::string text = realField(v, w, d);
  const std::size_t first = text.find_first_not_of(' ');
  return first != std::string::npos && parseReal(text.substr(first), v);
}

// Three indices in adjacent fields (3I4), the first after a blank column or the line start.
bool tripleFits(const Triple& t) {
  return integerFits(t[0], false) && integerFits(t[1], true) && integerFits(t[2], true);
}

bool vectorFits(Vec3& v) {
  for (float& x : v)
    if (!realFits(x, REAL_WIDTH, REAL_DECIMALS)) return false;
  return true;
}

// The pair as its four records give it back; false when a value does not fit its field.
bool pairFits(TwinPair& p) {
  p.d = 0.f;  // PAIRD is not recorded
  return tripleFits(p.planeP) && tripleFits(p.directionP) && integerFits(p.n, false) &&
         integerFits(p.twinIndex, false) && tripleFits(p.plane) && tripleFits(p.direction) &&
         vectorFits(p.directionNormalP) && vectorFits(p.planeNormalP) &&
         realFits(p.obliquity, REAL_WIDTH, REAL_DECIMALS) && vectorFits(p.directionNormal) &&
         vectorFits(p.planeNormal);
}

// Why the block of a step that does not fit cannot be read back, in the reader's words.
std::string whyUnreadable(int n, int q, float eti, const PairTable& pairs) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  FormatCache cache;
  writeLambdaBlock(text, cache, n, q, eti, pairs);
  std::istringstream in(text.str());
  LambdaBlock block;
  std::string why;
  if (readLambdaBlock(in, block, why))
    throw std::logic_error("LAMBDA.OUT: a block refused as too wide reads back");
  return why;
}

}  // namespace

RegionStep recordStep(int n, int q, float eti, const PairTable& pairs) {
  RegionStep step;
  step.n = n;
  step.q = q;
  step.eti = eti;
  step.pairs.assign(pairs.pair.begin(), pairs.pair.begin() + q);
  bool fits = integerFits(n, false) && integerFits(q, true) &&
              realFits(step.eti, ETI_WIDTH, ETI_DECIMALS);
  for (TwinPair& p : step.pairs) fits = fits && pairFits(p);
  if (!fits)
    throw Error{8, "the step of twin index " + std::to_string(n) +
                       " cannot be recorded in LAMBDA.OUT: " + whyUnreadable(n, q, eti, pairs)};
  return step;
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

}  // namespace dravo
