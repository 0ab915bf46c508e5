// Report-line writer: the interpreter of the Fortran-style field lists through which every
// line of the console, OUTPUT.OUT and LAMBDA.OUT is written, byte for byte as a formatted
// WRITE of gfortran writes it.
//
// A field list is parsed once into a flat program: groups and repeat counts are unrolled, and
// the position where the reversion (the last top-level group, or the start) begins is kept.
// Writing walks the program; a data field without a value stops it, the end of the program
// with values left ends the line and takes the program up again at the reversion position.
#include <charconv>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include "core/types.h"
#include "output/fortran_format.h"

namespace dravo {

namespace {

enum class Op { Literal, Skip, Slash, Int, Real, Alpha, Logical };

struct Step {
  Op op = Op::Literal;
  int w = 0;  // field width (Alpha: 0 = the text's own length); Skip: number of columns
  int d = 0;  // digits after the point (Real)
  std::string text;  // Literal
};

// A field list unrolled beyond this many steps is refused (no field list of the engine comes
// near it); it keeps a mistyped repeat count from exhausting memory.
constexpr std::size_t MAXSTEPS = 100000;
// Widths and repeat counts above this are refused as mistyped.
constexpr long MAXNUMBER = 100000;

bool isData(Op op) { return op == Op::Int || op == Op::Real || op == Op::Alpha || op == Op::Logical; }

}  // namespace

struct ParsedFormat {
  std::string source;
  std::vector<Step> steps;
  std::size_t reversion = 0;       // where the program is taken up again when values remain
  bool reversionHasData = false;   // the part from `reversion` on holds a data field
};

namespace {

[[noreturn]] void malformed(std::string_view list, const std::string& why) {
  throw std::logic_error("malformed field list \"" + std::string(list) + "\": " + why);
}

// Recursive-descent parser of a field list. Blanks outside literals are ignored.
class Parser {
 public:
  explicit Parser(std::string_view src) : src_(src) {}

  ParsedFormat parse() {
    ParsedFormat f;
    f.source = std::string(src_);
    std::size_t lastGroupStart = 0;
    bool haveGroup = false;
    parseList(f.steps, 0, lastGroupStart, haveGroup);
    if (peek() != '\0') fail("unexpected ')'");
    f.reversion = haveGroup ? lastGroupStart : 0;
    for (std::size_t k = f.reversion; k < f.steps.size(); ++k)
      if (isData(f.steps[k].op)) f.reversionHasData = true;
    return f;
  }

 private:
  std::string_view src_;
  std::size_t pos_ = 0;

  [[noreturn]] void fail(const std::string& why) const {
    malformed(src_, why + " at column " + std::to_string(pos_ + 1));
  }

  void skipBlanks() {
    while (pos_ < src_.size() && (src_[pos_] == ' ' || src_[pos_] == '\t')) ++pos_;
  }
  char peek() {
    skipBlanks();
    return pos_ < src_.size() ? src_[pos_] : '\0';
  }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

  // A number at the current position; -1 when there is none.
  long number() {
    if (!isDigit(peek())) return -1;
    long n = 0;
    while (isDigit(peek())) {
      n = n * 10 + (src_[pos_++] - '0');
      if (n > MAXNUMBER) fail("number too large");
    }
    return n;
  }

  void push(std::vector<Step>& out, const Step& s) {
    if (out.size() >= MAXSTEPS) fail("too many fields after unrolling");
    out.push_back(s);
  }

  // Items separated by commas (a comma may be left out around '/'), up to ')' or the end.
  // At depth 0, records where the last group's unrolled steps begin.
  void parseList(std::vector<Step>& out, int depth, std::size_t& lastGroupStart, bool& haveGroup) {
    char c = peek();
    if (c == '\0' || c == ')') return;  // empty list: "()" or ""
    for (;;) {
      bool slash = false;
      parseItem(out, depth, lastGroupStart, haveGroup, slash);
      c = peek();
      if (c == ',') {
        ++pos_;
        continue;
      }
      if (c == '\0' || c == ')') return;
      if (slash || c == '/') continue;
      fail("',' expected");
    }
  }

  void parseItem(std::vector<Step>& out, int depth, std::size_t& lastGroupStart, bool& haveGroup,
                 bool& slash) {
    const long r = number();
    if (r == 0) fail("repeat count 0");
    const int rep = r < 0 ? 1 : static_cast<int>(r);
    const char c = upper(peek());
    if (c == '\0') fail("item expected");
    ++pos_;
    Step s;
    switch (c) {
      case '(': {
        const std::size_t start = out.size();
        std::vector<Step> body;
        std::size_t innerStart = 0;
        bool innerGroup = false;
        parseList(body, depth + 1, innerStart, innerGroup);
        if (peek() != ')') fail("')' expected");
        ++pos_;
        for (int k = 0; k < rep; ++k)
          for (const Step& b : body) push(out, b);
        if (depth == 0) {
          lastGroupStart = start;
          haveGroup = true;
        }
        return;
      }
      case '\'':
      case '"': {
        if (r >= 0) fail("repeat count before a literal");
        const char q = c;
        std::string text;
        for (;;) {
          if (pos_ >= src_.size()) fail("unterminated literal");
          const char ch = src_[pos_++];
          if (ch == q) {
            if (pos_ < src_.size() && src_[pos_] == q) {
              text += q;
              ++pos_;
              continue;
            }
            break;
          }
          text += ch;
        }
        s.op = Op::Literal;
        s.text = std::move(text);
        push(out, s);
        return;
      }
      case 'X':
        s.op = Op::Skip;
        s.w = rep;  // nX; a plain X is one column
        push(out, s);
        return;
      case '/':
        s.op = Op::Slash;
        slash = true;
        for (int k = 0; k < rep; ++k) push(out, s);
        return;
      case 'I':
      case 'L':
      case 'A':
      case 'F': {
        const long w = number();
        if (c == 'A') {
          s.op = Op::Alpha;
          if (w == 0) fail("width 0");
          s.w = w < 0 ? 0 : static_cast<int>(w);
        } else {
          if (w <= 0) fail("width expected");
          s.w = static_cast<int>(w);
          s.op = c == 'I' ? Op::Int : c == 'L' ? Op::Logical : Op::Real;
          if (c == 'F') {
            if (peek() != '.') fail("'.d' expected");
            ++pos_;
            const long d = number();
            if (d < 0) fail("digits expected");
            s.d = static_cast<int>(d);
          }
        }
        for (int k = 0; k < rep; ++k) push(out, s);
        return;
      }
      default:
        --pos_;
        fail(std::string("unknown item '") + src_[pos_] + "'");
    }
  }
};

std::string stars(int w) { return std::string(static_cast<std::size_t>(w), '*'); }

std::string rightAligned(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Fw.d as gfortran writes a REAL(4): the exact binary value rounded to d decimals, ties to
// even (what the C library's %f does on the exact double of the float); a minus sign whenever
// the sign bit is set, also when the value rounds to zero; the zero before the point dropped
// only when the field has no room for it (and kept for d = 0, where it is the only digit).
std::string fixedPoint(float v, int w, int d) {
  const bool neg = std::signbit(v);
  if (std::isnan(v)) return w < 3 ? stars(w) : rightAligned("NaN", w);
  if (std::isinf(v)) {
    if (neg) return w < 4 ? stars(w) : rightAligned(w >= 9 ? "-Infinity" : "-Inf", w);
    return w < 3 ? stars(w) : rightAligned(w >= 8 ? "Infinity" : "Inf", w);
  }
  const double x = std::fabs(static_cast<double>(v));  // exact
  // std::to_chars gives the digits printf's %.*f gives in the "C" locale, whatever the process
  // locale is (a decimal-comma locale must not change a report). A float below 2^128 has at
  // most 39 digits before the point.
  std::string s(48 + static_cast<std::size_t>(d), '\0');
  const auto r = std::to_chars(&s[0], &s[0] + s.size(), x, std::chars_format::fixed, d);
  s.resize(static_cast<std::size_t>(r.ptr - s.data()));
  if (d == 0) s += '.';  // the point is always written
  const int signWidth = neg ? 1 : 0;
  if (d > 0 && s[0] == '0' && static_cast<int>(s.size()) + signWidth > w) s.erase(0, 1);
  if (neg) s.insert(0, 1, '-');
  return rightAligned(s, w);
}

[[noreturn]] void mismatch(const ParsedFormat& f, std::size_t index, const char* want) {
  throw std::logic_error("field list \"" + f.source + "\": value " + std::to_string(index + 1) +
                         " is not " + want);
}

std::string field(const ParsedFormat& f, const Step& s, const FieldValue& v, std::size_t index) {
  using K = FieldValue::Kind;
  switch (s.op) {
    case Op::Int:
      if (v.kind() != K::Integer) mismatch(f, index, "an integer");
      return rightAligned(std::to_string(v.integer()), s.w);
    case Op::Real:
      if (v.kind() != K::Real) mismatch(f, index, "a real");
      return fixedPoint(v.real(), s.w, s.d);
    case Op::Logical:
      if (v.kind() != K::Logical) mismatch(f, index, "a logical");
      return rightAligned(v.isTrue() ? "T" : "F", s.w);
    case Op::Alpha: {
      if (v.kind() != K::Text) mismatch(f, index, "a text");
      const std::string& t = v.text();
      if (s.w == 0) return t;
      const std::size_t w = static_cast<std::size_t>(s.w);
      // A shorter text stands for a blank-padded character variable of the field's width.
      return t.size() >= w ? t.substr(0, w) : t + std::string(w - t.size(), ' ');
    }
    default:
      return {};
  }
}

}  // namespace

std::string realField(float v, int w, int d) { return fixedPoint(v, w, d); }

std::string integerField(int v, int w) { return rightAligned(std::to_string(v), w); }

std::string formatLines(const ParsedFormat& f, const FieldValues& values) {
  std::string out, line;
  int pending = 0;  // columns moved over by X: written only when something follows on the line
  auto put = [&](const std::string& t) {
    line.append(static_cast<std::size_t>(pending), ' ');
    pending = 0;
    line += t;
  };
  auto endLine = [&]() {
    out += line;
    out += '\n';
    line.clear();
    pending = 0;
  };

  std::size_t next = 0;  // next value
  std::size_t k = 0;     // next step
  for (;;) {
    if (k == f.steps.size()) {
      if (next == values.size()) break;
      // Values remain: the line ends and the list is taken up again at the reversion point.
      if (!f.reversionHasData)
        throw std::logic_error("field list \"" + f.source + "\": more values than fields");
      endLine();
      k = f.reversion;
      continue;
    }
    const Step& s = f.steps[k++];
    switch (s.op) {
      case Op::Literal:
        put(s.text);
        break;
      case Op::Skip:
        pending += s.w;
        break;
      case Op::Slash:
        endLine();
        break;
      default:
        if (next == values.size()) {  // the first field without a value ends the write
          endLine();
          return out;
        }
        put(field(f, s, values[next], next));
        ++next;
        break;
    }
  }
  endLine();
  return out;
}

std::string formatLines(std::string_view fieldList, const FieldValues& values) {
  const ParsedFormat f = Parser(fieldList).parse();
  return formatLines(f, values);
}

FormatCache::FormatCache() = default;
FormatCache::~FormatCache() = default;

const ParsedFormat& FormatCache::get(std::string_view fieldList) {
  auto it = parsed_.find(fieldList);
  if (it == parsed_.end()) {
    auto f = std::make_unique<ParsedFormat>(Parser(fieldList).parse());
    it = parsed_.emplace(std::string(fieldList), std::move(f)).first;
  }
  return *it->second;
}

void Printer::write(std::string_view fieldList, std::initializer_list<FieldValue> values) const {
  write(fieldList, FieldValues(values));
}

void Printer::write(std::string_view fieldList, const FieldValues& values) const {
  writeText(formatLines(cache_->get(fieldList), values));
}

void Printer::writeText(const std::string& text) const {
  // Not flushed here: files are written through their buffers (closing flushes them and shows
  // a failed write); the console flushes itself after every write (see Output).
  if (first_) *first_ << text;
  if (second_) *second_ << text;
}

// The console is unit-buffered, so every write to it (each region banner among them) is
// flushed at once and the front end shows the progress while the engine runs.
Output::Output(std::ostream& console, std::ostream* report)
    : con(cache, &console), rep(cache, report), both(cache, &console, report) {
  console.setf(std::ios::unitbuf);
}

}  // namespace dravo
