// The report-line writer through which every line of the console, OUTPUT.OUT and
// LAMBDA.OUT goes, and the numbered error messages.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace dravo {

// ---------------------------------------------------------------------------------------------
// Report-line writer
//
// Lines are described by Fortran-style field lists ("2X,'Volume: ',F20.3") and written exactly
// as a Fortran formatted WRITE would write them: nX, Iw, rIw, Fw.d, Aw, Lw, quoted literals,
// '/', nested r(...) groups, the stop before the first field without a value, the reversion to
// the last top-level repeated group when values remain, asterisks for values too wide.

// One value of a write list. Reals must be floats: a double would silently change digits.
class FieldValue {
 public:
  enum class Kind { Integer, Real, Text, Logical };
  FieldValue(int v) : kind_(Kind::Integer), i_(v) {}
  FieldValue(float v) : kind_(Kind::Real), f_(v) {}
  FieldValue(const char* v) : kind_(Kind::Text), s_(v) {}
  FieldValue(std::string v) : kind_(Kind::Text), s_(std::move(v)) {}
  FieldValue(std::string_view v) : kind_(Kind::Text), s_(v) {}
  FieldValue(char v) : kind_(Kind::Text), s_(1, v) {}
  FieldValue(double) = delete;
  FieldValue(bool) = delete;  // logical values are written with FieldValue::logical
  static FieldValue logical(bool v) {
    FieldValue f(0);
    f.kind_ = Kind::Logical;
    f.i_ = v ? -1 : 0;
    return f;
  }
  Kind kind() const { return kind_; }
  int integer() const { return i_; }
  float real() const { return f_; }
  const std::string& text() const { return s_; }
  bool isTrue() const { return i_ != 0; }

 private:
  Kind kind_;
  int i_ = 0;
  float f_ = 0.f;
  std::string s_;
};

using FieldValues = std::vector<FieldValue>;

struct ParsedFormat;  // a field list parsed once (fortran_format.cpp)

// Parsed field lists, kept so that every field list is parsed once per run.
class FormatCache {
 public:
  FormatCache();
  ~FormatCache();
  FormatCache(const FormatCache&) = delete;
  FormatCache& operator=(const FormatCache&) = delete;
  const ParsedFormat& get(std::string_view fieldList);

 private:
  std::map<std::string, std::unique_ptr<ParsedFormat>, std::less<>> parsed_;
};

// The text of one Fw.d field and of one Iw field as a write puts them (asterisks for a value
// too wide for the field).
std::string realField(float v, int w, int d);
std::string integerField(int v, int w);

// The text one formatted write produces: each line ends with '\n'.
std::string formatLines(const ParsedFormat& format, const FieldValues& values);
std::string formatLines(std::string_view fieldList, const FieldValues& values);  // parses anew

// Writes formatted lines to one or two streams, in that order (console first, then report).
class Printer {
 public:
  Printer(FormatCache& cache, std::ostream* first, std::ostream* second = nullptr)
      : cache_(&cache), first_(first), second_(second) {}
  void write(std::string_view fieldList, std::initializer_list<FieldValue> values = {}) const;
  void write(std::string_view fieldList, const FieldValues& values) const;
  // Writes text that a write produced elsewhere, as it stands.
  void writeText(const std::string& text) const;

 private:
  FormatCache* cache_;
  std::ostream* first_;
  std::ostream* second_;
};

// The engine's output streams. `report` may be null (before OUTPUT.OUT is open): then `rep`
// writes nothing and `both` writes to the console only.
struct Output {
  Output(std::ostream& console, std::ostream* report);
  mutable FormatCache cache;  // also used by printers on other files (LAMBDA.OUT)
  Printer con;   // standard output only
  Printer rep;   // OUTPUT.OUT only
  Printer both;  // console, then OUTPUT.OUT
};

// Numbered error message (error reporter): console and, when open, OUTPUT.OUT.
void ERRREP(int n, const Output& out);

}  // namespace dravo
