// INPUT.IN reader: the title line and the records of 19 values, read as gfortran's
// list-directed READ of one record per statement reads them.
//
// Values are separated by blanks, tabs, line ends (a CR counts as a blank) and at most one
// comma. The list-directed forms that would leave a variable unchanged or repeat a value (a null
// value ",," or a leading comma, a slash before the 19th value, a repeat count "r*c" or "r*"),
// a semicolon, and NaN with a parenthesised payload are refused like an unreadable value: the
// record is not read. Everything else is accepted exactly where gfortran accepts it.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <string>

#include "analysis/stages.h"

namespace dravo {

namespace {

constexpr std::size_t TITLEWIDTH = 80;
// A value longer than this is refused (no number needs it); it bounds the memory one token takes.
constexpr std::size_t MAXTOKEN = 4096;
constexpr int NVALUES = NRECORDVALUES;

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool endsValue(int c) { return isBlank(c) || c == ',' || c == '/' || c == std::char_traits<char>::eof(); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// An integer: an optional sign and digits, within 32 bits.
bool parseInteger(const std::string& t, int& out) {
  std::size_t i = 0;
  const bool neg = !t.empty() && t[0] == '-';
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) i = 1;
  if (i == t.size()) return false;
  long long v = 0;
  const long long limit = neg ? 2147483648LL : 2147483647LL;
  for (; i < t.size(); ++i) {
    if (!isDigit(t[i])) return false;
    v = v * 10 + (t[i] - '0');
    if (v > limit) return false;  // checked per digit, so v never grows past 2^32
  }
  out = static_cast<int>(neg ? -v : v);
  return true;
}

float fromBits(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

// from_chars reports a value beyond the float range instead of rounding it: overflow gives
// infinity and underflow zero with the sign of the text, as strtof and gfortran give them. `s`
// is [-] digits [. digits] [e [sign] digits] with at least one digit; which way it left the
// range follows from the decimal exponent of its first non-zero digit.
float outOfRange(const std::string& s) {
  std::size_t i = s[0] == '-' ? 1 : 0;
  long long leading = 0;  // position of the first non-zero digit relative to the point
  bool seenNonZero = false, afterPoint = false;
  for (; i < s.size() && s[i] != 'e'; ++i) {
    if (s[i] == '.') {
      afterPoint = true;
    } else if (!seenNonZero) {
      if (s[i] != '0') seenNonZero = true;
      else if (afterPoint) --leading;
      if (seenNonZero && !afterPoint) ++leading;
    } else if (!afterPoint) {
      ++leading;
    }
  }
  long long exponent = 0;
  if (i < s.size()) {  // the exponent, saturated far beyond any float
    const bool negExp = s[i + 1] == '-';
    for (std::size_t k = i + 1; k < s.size(); ++k)
      if (isDigit(s[k]) && exponent < 1000000) exponent = exponent * 10 + (s[k] - '0');
    if (negExp) exponent = -exponent;
  }
  const float mag = leading + exponent > 0 ? std::numeric_limits<float>::infinity() : 0.f;
  return s[0] == '-' ? -mag : mag;
}

// A real: [sign] (digits [. [digits]] | . digits) [exponent], the exponent being a letter
// e, d or q (either case) with an optional signed integer, or a sign and digits alone ("1+3");
// or inf, infinity, nan in any case with an optional sign. Converted to the nearest float, as
// gfortran does (overflow gives infinity, underflow a subnormal or zero).
bool parseReal(const std::string& t, float& out) {
  std::size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  std::string word;
  for (std::size_t k = i; k < t.size(); ++k) word += lower(t[k]);
  if (word == "inf" || word == "infinity") {
    out = neg ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return true;
  }
  if (word == "nan") {
    out = fromBits(neg ? 0xffc00000u : 0x7fc00000u);  // the quiet NaN gfortran gives
    return true;
  }
  std::string s = neg ? "-" : "";
  std::size_t digits = 0;
  for (; i < t.size() && isDigit(t[i]); ++i, ++digits) s += t[i];
  if (i < t.size() && t[i] == '.') {
    s += t[i++];
    for (; i < t.size() && isDigit(t[i]); ++i, ++digits) s += t[i];
  }
  if (digits == 0) return false;
  if (i < t.size()) {
    const char e = lower(t[i]);
    if (e == 'e' || e == 'd' || e == 'q') ++i;
    else if (t[i] != '+' && t[i] != '-') return false;
    s += 'e';
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) s += t[i++];
    std::size_t expDigits = 0;
    for (; i < t.size() && isDigit(t[i]); ++i, ++expDigits) s += t[i];
    if (expDigits == 0 || i != t.size()) return false;
  }
  // from_chars rounds correctly, as strtof does, but whatever the process locale is (a
  // decimal-comma locale would make strtof stop at the point).
  float v = 0.f;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range) v = outOfRange(s);
  else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  out = v;
  return true;
}

}  // namespace

bool InputReader::readTitle(std::string& title) {
  std::string line;
  if (!std::getline(in_, line)) return false;  // no line at all
  line_ = 2;  // the records begin on line 2
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line.resize(TITLEWIDTH, ' ');
  title = line;
  return true;
}

bool InputReader::readRecord(InputRecord& rec) {
  return read(rec).kind == RecordRead::Kind::Record;
}

namespace {

// What a refused value looked like, shortened for one line of standard error.
std::string shown(const std::string& text) {
  std::string s;
  for (char c : text.substr(0, 40)) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) {
      s += c;
    } else {
      static const char* const hexdigits = "0123456789abcdef";
      s += "\\x";
      s += hexdigits[u >> 4];
      s += hexdigits[u & 15];
    }
  }
  return text.size() > 40 ? s + "..." : s;
}

}  // namespace

RecordRead InputReader::read(InputRecord& rec) {
  using traits = std::char_traits<char>;
  if (refused_) return {RecordRead::Kind::End, {}, 0};  // nothing is read after a refusal
  const int number = records_ + 1;

  // A refusal of value k (0-based) found as `found` on line `line`.
  auto refuse = [&](int k, int line, const std::string& found, const std::string& what) {
    refused_ = true;
    Error f;
    f.number = 9;
    f.position = k + 1;
    f.field = recordValueName(k + 1);
    f.value = found;
    f.message = "record " + std::to_string(number) + " (INPUT.IN line " + std::to_string(line) +
                "): value " + std::to_string(k + 1) + " (" + f.field + ") " + what +
                ", expected " + (recordValueIsReal(k + 1) ? "a real" : "an integer");
    return RecordRead{RecordRead::Kind::Unreadable, f, number};
  };

  InputRecord r;
  int* const ints[] = {&r.igroup, &r.latt, &r.ikind, &r.idx[0], &r.idx[1], &r.idx[2], &r.idx[3],
                       &r.idx[4], &r.idx[5], &r.nmax};
  float* const reals[] = {&r.a, &r.b, &r.c, &r.alpha, &r.beta, &r.gamma,
                          &r.omega1, &r.omega2, &r.tollin};
  int ni = 0, nr = 0;
  int lines[NVALUES] = {};
  int next = traits::eof();
  for (int k = 0; k < NVALUES; ++k) {
    // Separator: blanks and line ends, at most one comma (a second one is a null value).
    bool comma = false;
    for (;;) {
      next = in_.peek();
      if (isBlank(next)) {
        if (in_.get() == '\n') ++line_;
      } else if (next == ',' && !comma && k > 0) {
        comma = true;
        in_.get();
      } else {
        break;
      }
    }
    if (next == traits::eof()) {
      if (k == 0 && records_ > 0) return {RecordRead::Kind::End, {}, 0};  // the normal end
      if (k == 0) {
        refused_ = true;
        Error f;
        f.number = 9;
        f.message = "INPUT.IN holds a title but no record";
        return {RecordRead::Kind::Unreadable, f, number};
      }
      return refuse(k, lines[k - 1], "", "is missing: the file ends after " + std::to_string(k) +
                                             (k == 1 ? " value" : " values"));
    }
    if (next == ',')
      return refuse(k, line_, ",", "is a null value (two commas or a leading comma)");
    if (next == '/') return refuse(k, line_, "/", "is missing: a slash ends the record early");
    // The value runs up to the next separator. The bound keeps a runaway token finite. Each
    // value is converted as soon as it is complete, so the first bad value is the one named.
    std::string& t = r.text[k];
    lines[k] = line_;
    while (!endsValue(next = in_.peek())) {
      if (t.size() == MAXTOKEN) return refuse(k, line_, shown(t), "is longer than any number");
      t += static_cast<char>(in_.get());
    }
    const bool ok =
        recordValueIsReal(k + 1) ? parseReal(t, *reals[nr++]) : parseInteger(t, *ints[ni++]);
    if (!ok) return refuse(k, lines[k], shown(t), "is \"" + shown(t) + "\"");
  }
  // The rest of the record's last line is skipped (up to and with its line end, which may be
  // the very character that ended the last value); its values are counted, up to a slash.
  r.lastLine = lines[NVALUES - 1];
  if (next != traits::eof()) {
    bool inValue = false, ended = false;
    for (int c = in_.get(); c != traits::eof() && c != '\n'; c = in_.get()) {
      if (ended) continue;
      if (c == '/' && !inValue) {
        ended = true;
      } else if (isBlank(c) || c == ',') {
        inValue = false;
      } else if (!inValue) {
        inValue = true;
        ++r.extraValues;
      }
    }
    ++line_;
  }
  r.line = lines[0];
  rec = r;
  ++records_;
  return {RecordRead::Kind::Record, {}, number};
}

std::string extraValuesNote(int record, const InputRecord& rec) {
  if (rec.extraValues == 0) return "";
  const bool one = rec.extraValues == 1;
  return "record " + std::to_string(record) + ": line " + std::to_string(rec.lastLine) +
         " holds " + std::to_string(rec.extraValues) + (one ? " value" : " values") +
         " after the 19th; " + (one ? "it is" : "they are") + " not read";
}

Record recordOf(const InputRecord& rec, const std::string& title) {
  Record r;
  r.title = title;
  r.pointGroup.code = rec.igroup;
  r.lattice = static_cast<Lattice>(rec.latt);
  // The third value: 0 planes, a negative value the table listing, any other axes.
  r.kind = rec.ikind < 0 ? RecordKind::TableListing
                         : rec.ikind == 0 ? RecordKind::Planes : RecordKind::Axes;
  r.cell = {rec.a, rec.b, rec.c, rec.alpha, rec.beta, rec.gamma};
  for (int k = 0; k < 3; ++k) r.indices[k] = {rec.idx[2 * k], rec.idx[2 * k + 1]};
  r.maxTwinIndex = rec.nmax;
  r.minObliquity = rec.omega1;
  r.maxObliquity = rec.omega2;
  r.lengthTolerance = rec.tollin;
  r.written = rec.text;
  return r;
}

const char* recordValueName(int position) {
  static const char* const names[NVALUES] = {
      "IGROUP",    "LATT",      "IKIND",     "A",         "B",         "C",    "ALPHA",
      "BETA",      "GAMMA",     "IDXMIN(1)", "IDXMAX(1)", "IDXMIN(2)", "IDXMAX(2)",
      "IDXMIN(3)", "IDXMAX(3)", "NMAX",      "OMEGA1",    "OMEGA2",    "TOLLIN"};
  return position >= 1 && position <= NVALUES ? names[position - 1] : "";
}

bool recordValueIsReal(int position) {
  // File order: 3 integers, 6 reals, 7 integers, 3 reals.
  return (position >= 4 && position <= 9) || position >= 17;
}

}  // namespace dravo
