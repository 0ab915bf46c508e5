// LAMBDA.OUT's fields as a step of the computation: the values of a region step are recorded
// with the rounding the fields of the file give them (the progression compares these values,
// and the file rendered from them reads back as them), and a step with a value that one of the
// fields cannot hold is refused (error 8). Also the reader of a block, by the columns of its
// fields, which says why a block cannot be read.
#include <charconv>
#include <istream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/exploration.h"
#include "analysis/lambda_layout.h"

namespace dravo {

namespace {

// A value too wide for its field is written as asterisks and cannot be read back; say so, since
// the cause (a huge cell, very high indices) is in the input, not in the file system.
std::string tooWideHint(const std::vector<std::string>& fields) {
  for (const auto& t : fields)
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

// The widths of the fields (LAMBDA_HEADER_FORMAT, LAMBDA_INDEX_FORMAT, LAMBDA_NORMAL_FORMAT):
// I4 for every integer, F6.2 for the effective twin index, F15.4 for the reals of a pair.
constexpr std::size_t INDEX_WIDTH = 4;
constexpr int ETI_WIDTH = 6, ETI_DECIMALS = 2;
constexpr int REAL_WIDTH = 15, REAL_DECIMALS = 4;

// The fields of one record of the layout: where each ends (its last column) and its width.
// The columns are taken from the field list itself, written with zeros (each right-aligned
// zero is the last column of its field).
struct RecordFields {
  std::vector<std::size_t> last, width;
};

RecordFields fieldsOf(const char* fieldList, const FieldValues& zeros,
                      std::vector<std::size_t> widths) {
  const std::string line = formatLines(fieldList, zeros);
  RecordFields f;
  f.width = std::move(widths);
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    if (line[i] != ' ' && (line[i + 1] == ' ' || line[i + 1] == '\n')) f.last.push_back(i);
  return f;
}

// The file is read by the columns of its fields, as it is written, not by blanks: an integer
// of four characters fills its I4 field and touches the field before it (3I4 writes 3, -101
// and 6 as "   3-101   6"), which a read of blank-separated values would take for one value.
// Record 0 is the block header, 1 to 4 the records of a pair.
const RecordFields& fieldsOfRecord(int record) {
  static const RecordFields header =
      fieldsOf(LAMBDA_HEADER_FORMAT, {0, 0, 0.f}, {INDEX_WIDTH, INDEX_WIDTH, ETI_WIDTH});
  static const RecordFields indices = fieldsOf(LAMBDA_INDEX_FORMAT, {0, 0, 0, 0, 0, 0, 0, 0},
                                               std::vector<std::size_t>(8, INDEX_WIDTH));
  static const RecordFields normals = fieldsOf(LAMBDA_NORMAL_FORMAT,
                                               {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f},
                                               std::vector<std::size_t>(7, REAL_WIDTH));
  return record == 0 ? header : record <= 2 ? indices : normals;
}

// The texts of the first `count` fields of the next record (line) of kind `record`, trimmed;
// false when the file ends before it. `complete` is false when a field is blank or beyond the
// end of the line.
bool nextFields(std::istream& in, int record, int count, std::vector<std::string>& texts,
                bool& complete) {
  std::string line;
  if (!std::getline(in, line)) return false;
  const RecordFields& fields = fieldsOfRecord(record);
  texts.clear();
  complete = true;
  for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
    const std::size_t first = fields.last[k] + 1 - fields.width[k];
    std::string t = first < line.size() ? line.substr(first, fields.width[k]) : std::string();
    const std::size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
    t = a == std::string::npos ? std::string() : t.substr(a, b + 1 - a);
    if (t.empty()) complete = false;
    texts.push_back(t);
  }
  return true;
}

// Reads record `record` (1 to 4 of a pair) of `count` integers (or reals) into
// out[0..count-1]; fields beyond `count` on the line are ignored.
template <typename T, typename Parse>
bool readRecord(std::istream& in, int record, T* out, int count, Parse parse, std::string& why) {
  const std::string what = "pair record " + std::to_string(record);
  std::vector<std::string> texts;
  bool complete = false;
  if (!nextFields(in, record, count, texts, complete)) {
    why = "the file ends before the " + what;
    return false;
  }
  if (!complete) {
    why = "the " + what + " holds fewer values than expected" + tooWideHint(texts);
    return false;
  }
  for (int i = 0; i < count; ++i)
    if (!parse(texts[static_cast<std::size_t>(i)], out[i])) {
      why = "the " + what + " holds the unreadable value '" + texts[static_cast<std::size_t>(i)] +
            "'" + tooWideHint(texts);
      return false;
    }
  return true;
}

// An integer reads back as itself when its characters (sign included) fit the field.
bool integerFits(int v) { return std::to_string(v).size() <= INDEX_WIDTH; }

// A real reads back as the float nearest to the decimal text of its field (the value rounded to
// the field's decimals, ties to even on its exact value); false when the field holds asterisks.
// (Every field of a real has blank columns around it.)
bool realFits(float& v, int w, int d) {
  const std::string text = realField(v, w, d);
  const std::size_t first = text.find_first_not_of(' ');
  return first != std::string::npos && parseReal(text.substr(first), v);
}

bool tripleFits(const Triple& t) {
  return integerFits(t[0]) && integerFits(t[1]) && integerFits(t[2]);
}

bool vectorFits(Vec3& v) {
  for (float& x : v)
    if (!realFits(x, REAL_WIDTH, REAL_DECIMALS)) return false;
  return true;
}

// The pair as its four records give it back; false when a value does not fit its field.
bool pairFits(TwinPair& p) {
  p.d = 0.f;  // PAIRD is not recorded
  return tripleFits(p.planeP) && tripleFits(p.directionP) && integerFits(p.n) &&
         integerFits(p.twinIndex) && tripleFits(p.plane) && tripleFits(p.direction) &&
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
  bool fits = integerFits(n) && integerFits(q) &&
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
  std::vector<std::string> texts;
  bool complete = false;
  if (!nextFields(in, 0, 3, texts, complete)) {
    why = "the file ends before the block header";
    return false;
  }
  if (!complete || !parseInt(texts[0], header[0]) || !parseInt(texts[1], header[1]) ||
      !parseReal(texts[2], eti)) {
    why = "a block header does not hold two integers and a real" + tooWideHint(texts);
    return false;
  }
  // The I4 field of q holds at most 9999 pairs.
  if (header[1] < 0 || header[1] > 9999) {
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
    if (!readRecord(in, 1, r1, 8, parseInt, why) || !readRecord(in, 2, r2, 6, parseInt, why) ||
        !readRecord(in, 3, r3, 7, parseReal, why) || !readRecord(in, 4, r4, 6, parseReal, why))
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
