// INPUT.IN reader: the title line and the records of 19 values, read as gfortran's
// list-directed READ of one record per statement reads them.
//
// Values are separated by blanks, tabs, line ends (a CR counts as a blank) and at most one
// comma. The list-directed forms that would leave a variable unchanged or repeat a value (a null
// value ",," or a leading comma, a slash before the 19th value, a repeat count "r*c" or "r*"),
// a semicolon, and NaN with a parenthesised payload are refused like an unreadable value: the
// record is not read. Everything else is accepted exactly where gfortran accepts it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <string>

#include "driver/driver.h"

namespace dravo {

namespace {

constexpr std::size_t TITLEWIDTH = 80;
// A value longer than this is refused (no number needs it); it bounds the memory one token takes.
constexpr std::size_t MAXTOKEN = 4096;
constexpr int NVALUES = 19;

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
  // strtof rounds correctly; the engine runs in the "C" locale, so the point is '.'.
  out = std::strtof(s.c_str(), nullptr);
  return true;
}

}  // namespace

bool InputReader::readTitle(std::string& title) {
  std::string line;
  if (!std::getline(in_, line)) return false;  // no line at all
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line.resize(TITLEWIDTH, ' ');
  title = line;
  return true;
}

bool InputReader::readRecord(InputRecord& rec) {
  using traits = std::char_traits<char>;
  std::string tokens[NVALUES];
  int next = traits::eof();
  for (int k = 0; k < NVALUES; ++k) {
    // Separator: blanks and line ends, at most one comma (a second one is a null value).
    bool comma = false;
    for (;;) {
      next = in_.peek();
      if (isBlank(next)) {
        in_.get();
      } else if (next == ',' && !comma && k > 0) {
        comma = true;
        in_.get();
      } else {
        break;
      }
    }
    if (next == traits::eof() || next == ',' || next == '/') return false;
    // The value runs up to the next separator. The bound keeps a runaway token finite.
    std::string& t = tokens[k];
    while (!endsValue(next = in_.peek())) {
      if (t.size() == MAXTOKEN) return false;
      t += static_cast<char>(in_.get());
    }
  }
  // The rest of the record's last line is skipped (up to and with its line end, which may be
  // the very character that ended the last value).
  if (next != traits::eof()) in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');

  InputRecord r;
  int* const ints[] = {&r.igroup, &r.latt, &r.ikind, &r.idx[0], &r.idx[1], &r.idx[2], &r.idx[3],
                       &r.idx[4], &r.idx[5], &r.nmax};
  float* const reals[] = {&r.a, &r.b, &r.c, &r.alpha, &r.beta, &r.gamma,
                          &r.omega1, &r.omega2, &r.tollin};
  // File order: 3 integers, 6 reals, 7 integers, 3 reals.
  static constexpr bool isReal[NVALUES] = {false, false, false, true,  true,  true,  true,
                                           true,  true,  false, false, false, false, false,
                                           false, false, true,  true,  true};
  int ni = 0, nr = 0;
  for (int k = 0; k < NVALUES; ++k) {
    const bool ok = isReal[k] ? parseReal(tokens[k], *reals[nr++]) : parseInteger(tokens[k], *ints[ni++]);
    if (!ok) return false;
  }
  rec = r;
  return true;
}

}  // namespace dravo
