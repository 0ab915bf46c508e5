// Report-line writer: differential test against gfortran's formatted WRITE, and the parts of
// the writer's contract that gfortran cannot check (streams, cache, refused field lists).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/types.h"
#include "output/fortran_format.h"
#include "reference_program.h"

namespace dravo {
namespace {

struct Case {
  std::string list;
  FieldValues values;
  // gfortran right-aligns a CHARACTER value shorter than its A field; a shorter text of the
  // engine stands for a blank-padded variable of the field's width. When given, texts are
  // handed to gfortran padded to this length (the width of the case's A fields).
  std::size_t textLength = 0;
};

float fromBits(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}
std::uint32_t bitsOf(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

FieldValues reals(std::initializer_list<float> v) { return FieldValues(v.begin(), v.end()); }
FieldValue T(bool v) { return FieldValue::logical(v); }

// Hand-picked cases: the layouts the engine uses and the corners of each field kind.
std::vector<Case> fixedCases() {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {
      // Fw.d: ties (exact binary values) go to even, the exact binary value decides otherwise.
      {"F5.2,1X,F5.2,1X,F5.2,1X,F5.2", reals({0.125f, 0.375f, 0.625f, 0.875f})},
      {"4(F3.0,1X),F6.3,F6.3", reals({0.5f, 1.5f, 2.5f, 3.5f, 0.0625f, 0.1875f})},
      {"F10.1,F10.1,F10.2,F10.2", reals({0.05f, 0.25f, 0.015f, 0.035f})},
      // rounding across a digit
      {"6(F7.3)", reals({9.9995f, 99.9995f, 999.9995f, -99.9995f, -9.9996f, 0.9995f})},
      {"F4.1,F4.1,F5.1,F5.1,F6.2", reals({9.95f, 9.96f, 99.95f, -9.96f, 99.995f})},
      // values below 1 in narrow fields
      {"F4.1,'|',F3.1,'|',F3.1,'|',F2.1,'|',F2.1", reals({0.04f, 0.04f, -0.04f, 0.04f, 0.96f})},
      {"F4.2,'|',F4.2,'|',F5.2,'|',F3.2,'|',F4.3", reals({0.5f, -0.5f, -0.5f, 0.125f, -0.25f})},
      {"F1.0,'|',F2.0,'|',F2.0,'|',F3.0,'|',F1.0,'|',F2.0", reals({0.4f, 0.4f, -0.4f, -0.4f, 0.6f, 0.6f})},
      // negative values that round to zero, and negative zero
      {"F5.2,F5.2,F6.1,F4.0,F8.3", reals({-0.004f, -0.0f, -0.04f, -0.4f, -0.0004999f})},
      {"F10.7,F10.7,F10.7,F10.7", reals({3.1415927f, -0.1234567f, 12.3456789f, -1.0e-8f})},
      // too wide, huge, tiny, non-finite
      {"F6.2,F6.2,F10.3,F50.3,F12.10,F12.9", reals({1000.0f, -100.0f, 3.0e38f, 3.0e38f,
                                                   1.4e-45f, 1.0e-7f})},
      {"F25.3,F25.20,F20.6", reals({1.0e15f, 0.1f, 123456.789f})},
      {"8(F1.0,'|',F2.0,'|',F3.0,'|',F4.1,'|',F5.1,'|',F8.1,'|',F9.1,'|',F10.1,'|',/)",
       reals({nan, nan, nan, nan, nan, nan, nan, nan, inf, inf, inf, inf, inf, inf, inf, inf,
              -inf, -inf, -inf, -inf, -inf, -inf, -inf, -inf})},
      {"F7.3,F7.3", reals({fromBits(0xffc00000u), fromBits(0x7f800001u)})},
      // integers
      {"I3,I3,I3,I3,I1,I1,I2", {12345, -99, -100, 0, 7, -1, -5}},
      {"2I12,I11,I10", {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                        std::numeric_limits<int>::min(), std::numeric_limits<int>::min()}},
      // texts (plain A uses the text's own length; Aw cuts a longer text)
      {"A,'|',A,'|',A3,'|',A1,'|',A,'|'", {"xy", "  pad  ", "abcdef", "Q", ""}},
      {"2X,A80", {std::string(80, 'T')}},
      {"2X,A5,A5", {"abcde", "  b  "}},
      {"2X,3(A6,'|')", {"ab", "", "abcdef", "abcdefgh", " x"}, 6},
      {"2X,A80,'|'", {"Chrysoberyl"}, 80},
      // logicals
      {"L1,L3,2L2,1X,L1", {T(true), T(false), T(true), T(false), T(true)}},
      // literals, doubled quotes, X and slashes
      {"2X,'It''s',\"a \"\" b\",''''", {}},
      {"2X,'ab',/,/", {}},
      {"/,/,2X,'a'", {}},
      {"/", {}},
      {"", {}},
      {"2X", {}},
      {"2X,'x',2X", {}},
      {"2X,A", {""}},  // an empty text or literal still writes the blanks before it
      {"2X,''", {}},
      {"2X,I3,5X", {5}},
      {"2X,I3,5X,/,3X", {5}},
      {"2X,I3,/", {4}},
      {"2X,I3,4X,/,2X,A", {4, "b"}},
      {"2X,'Volume: ',F20.3", reals({163.0f})},
      // fewer values than fields: stop before the first field without a value
      {"2X,'a',I3,'b',I3,'c'", {1}},
      {"2X,'a',I3,'b',I3,'c'", {}},
      {"2X,I3,')',/,2X,'x',/,/", {1}},
      {"2X,I3,')',/,2X,'x',/,/,I2", {1}},
      {"I3,I3", {1}},
      {"2X,3(F10.3,3X)", reals({1.0f, 2.0f})},
      {"2X,'(',3I4,')',5X,'[',3I4,']'", {1, 2, 3}},
      // more values than fields: reversion to the last top-level group, or to the start
      {"I3,2X,'a',I3", {1, 2, 3}},
      {"2X,3I3", {1, 2, 3, 4, 5, 6, 7}},
      {"3(I3)", {1, 2, 3, 4, 5, 6, 7}},
      {"2X,I3,3(I2,1X),4X", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"2X,2(I2,2(I3,1X),'q'),I4", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"2X,'h',2(I2),'m',(I3,1X,'n'),'e'", {1, 2, 3, 4, 5, 6}},
      {"2X,A6,7X,9(3I3,2X)", {"(hkl) ", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                              18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}},
      {"3(F15.4,2X),3X,3(F15.4,2X),3X,F15.4",
       reals({1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f, 10.f, 11.f, 12.f})},
      {"2X,3(F5.2,1X),/,2X,10(F5.2)", reals({1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f, 10.f,
                                             11.f, 12.f, 13.f, 14.f, 15.f})},
      {"2X,I3,/,2(1X,I2),/", {1, 2, 3, 4, 5, 6}},
      {"I3,/", {1, 2}},
      {"2(I3,/)", {1, 2, 3}},
      {"/,I3", {1, 2}},
      {"2X,2(/,I3),'e'", {1, 2, 3, 4, 5}},
      {"2X,I2,2('a',/),'z',I2", {1, 2, 3}},
      // mixed types in one list
      {"2X,A5,I3,F8.3,L2,A,3(I2,F6.2)", {"abcdefg", -12, 3.25f, T(true), "x", 1, 1.5f, 2, -2.5f,
                                          3, 0.001f, 4, 5.f, 6, 6.f}},
      // blanks outside literals are ignored, lower-case letters are accepted
      {" 2 X , i 3 , f 7 . 2 , ' a b ' ", {5, 1.5f}},
  };
}

// Random reals of all magnitudes and signs through the F fields the engine uses and narrower
// ones, each list long enough to revert several times. Deterministic (mt19937 is defined
// bit for bit by the language).
std::vector<Case> randomRealCases() {
  std::mt19937 gen(20240611u);
  const int widths[][2] = {{4, 1}, {4, 2}, {5, 1}, {5, 2}, {6, 2}, {6, 3}, {7, 3}, {8, 3},
                           {10, 3}, {10, 4}, {10, 6}, {10, 7}, {15, 4}, {20, 3}, {20, 6},
                           {3, 1}, {3, 0}, {2, 1}, {8, 0}, {12, 5}};
  std::vector<Case> out;
  for (const auto& wd : widths) {
    const int w = wd[0], d = wd[1];
    Case c{"2X,7(F" + std::to_string(w) + "." + std::to_string(d) + ",1X)", {}};
    for (int k = 0; k < 60; ++k) {
      float v;
      const unsigned kind = gen() % 4;
      if (kind == 0) {
        // any finite float
        std::uint32_t b;
        do b = static_cast<std::uint32_t>(gen()); while (((b >> 23) & 0xffu) == 0xffu);
        v = fromBits(b);
      } else if (kind == 1) {
        // a decimal magnitude around the field: fits, rounds to zero or is too wide
        const int e = static_cast<int>(gen() % static_cast<unsigned>(w + 4)) - (d + 3);
        const double m = std::ldexp(static_cast<double>(gen()), -32);  // [0,1)
        v = static_cast<float>((gen() % 2 ? -1.0 : 1.0) * m * std::pow(10.0, e));
      } else {
        // next to a rounding tie of the d-th decimal
        const double n = static_cast<double>(gen() % 2000) - 1000.0;
        const float tie = static_cast<float>((n + 0.5) / std::pow(10.0, d));
        const int step = static_cast<int>(gen() % 3) - 1;
        v = step == 0 ? tie : std::nextafter(tie, step * std::numeric_limits<float>::infinity());
      }
      c.values.emplace_back(v);
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<Case> randomIntegerCases() {
  std::mt19937 gen(7u);
  std::vector<Case> out;
  for (int w : {1, 2, 3, 4, 6, 11}) {
    Case c{"1X,9(I" + std::to_string(w) + ")", {}};
    for (int k = 0; k < 40; ++k) {
      const int bits = static_cast<int>(gen() % 32u);
      const long long mag = static_cast<long long>(gen()) >> (31 - bits);
      const long long v = gen() % 2 ? -mag : mag;
      c.values.emplace_back(static_cast<int>(std::max<long long>(v, std::numeric_limits<int>::min())));
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::string caseFile(const std::vector<Case>& cases) {
  std::ostringstream s;
  for (const Case& c : cases) {
    s << c.list << '\n' << c.values.size() << '\n';
    for (const FieldValue& v : c.values) {
      switch (v.kind()) {
        case FieldValue::Kind::Integer: s << "I " << v.integer() << '\n'; break;
        case FieldValue::Kind::Real: {
          char hex[9];
          std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(bitsOf(v.real())));
          s << "R " << hex << '\n';
          break;
        }
        case FieldValue::Kind::Logical: s << "L " << (v.isTrue() ? 'T' : 'F') << '\n'; break;
        case FieldValue::Kind::Text: {
          std::string t = v.text();
          if (t.size() < c.textLength) t.resize(c.textLength, ' ');
          s << "T " << t.size() << '\n' << t << '\n';
          break;
        }
      }
    }
  }
  return s.str();
}

TEST(FortranFormat, WritesWhatGfortranWrites) {
  std::vector<Case> cases = fixedCases();
  for (auto* more : {&randomRealCases, &randomIntegerCases})
    for (Case& c : more()) cases.push_back(std::move(c));

  const testing::ScratchDir dir("format");
  const std::string expected = testing::runReference(DRAVO_FORMAT_REFERENCE, dir, caseFile(cases));
  std::size_t at = 0;
  for (const Case& c : cases) {
    const std::size_t end = expected.find("@@END\n", at);
    ASSERT_NE(end, std::string::npos) << "reference output ends before " << c.list;
    EXPECT_EQ(formatLines(c.list, c.values), expected.substr(at, end - at)) << "field list " << c.list;
    at = end + 6;
  }
  EXPECT_EQ(at, expected.size());
}

// A short text is padded on the right (see Case::textLength); the title "2X,A80" keeps its
// padding.
TEST(FortranFormat, ShortTextIsPaddedOnTheRight) {
  EXPECT_EQ(formatLines("2X,A5,'|'", {"ab"}), "  ab   |\n");
  EXPECT_EQ(formatLines("2X,A80", {"Chrysoberyl"}), "  Chrysoberyl" + std::string(69, ' ') + "\n");
  EXPECT_EQ(formatLines("A3,1X", {""}), "   \n");
}

TEST(FortranFormat, RefusesMalformedFieldListsAndWrongValues) {
  for (const char* bad : {"2X,", ",I3", "I", "F7", "F7.", "I3 I3", "0X", "3'a'", "'ab", "(I3",
                          "I3)", "Q5", "2X,,I3", "A0", "I0", "2", "E10.3", "0(I3)"}) {
    try {
      formatLines(bad, {});
      ADD_FAILURE() << "accepted \"" << bad << '"';
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(formatLines("F7.3", {1}), std::logic_error);
  EXPECT_THROW(formatLines("I3", {1.0f}), std::logic_error);
  EXPECT_THROW(formatLines("A3", {1}), std::logic_error);
  EXPECT_THROW(formatLines("L1", {"T"}), std::logic_error);
  EXPECT_THROW(formatLines("2X,'a'", {1}), std::logic_error);  // values left, no field at all
  EXPECT_THROW(formatLines("I3,3('a')", {1, 2}), std::logic_error);  // no field to revert to
}

TEST(FortranFormat, PrintersWriteConsoleThenReportAndParseOnce) {
  std::ostringstream console, report;
  {
    Output out(console, &report);
    out.con.write("2X,'c',I2", {1});
    out.rep.write("2X,'r',I2", {2});
    out.both.write("2X,'b',I2", {3});
    const ParsedFormat& once = out.cache.get("2X,'b',I2");
    EXPECT_EQ(&once, &out.cache.get(std::string("2X,'b',I2")));
  }
  EXPECT_EQ(console.str(), "  c 1\n  b 3\n");
  EXPECT_EQ(report.str(), "  r 2\n  b 3\n");

  std::ostringstream alone;
  Output noReport(alone, nullptr);
  noReport.rep.write("2X,'r'");
  noReport.both.write("2X,'b',/,/");
  EXPECT_EQ(alone.str(), "  b\n\n\n");
  EXPECT_THROW(noReport.rep.write("2X,'r"), std::logic_error);  // refused even with no stream
}

}  // namespace
}  // namespace dravo
