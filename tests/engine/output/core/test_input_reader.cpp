// INPUT.IN reader: differential test against gfortran's list-directed READ of the same files.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "analysis/stages.h"
#include "reference_program.h"

namespace dravo {
namespace {

// A valid record of nineteen values in reading order: three integers, six reals (places 4 to 9),
// six small integers, the integer nmax at place 16, and three reals at the end. The cases rely on
// these places, and those that cut with substr(3) rely on the text starting with "16 ".
const std::string DEFAULT = "16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5";

// One input file and how far both readers must agree on it. The name only labels failures.
struct ReadCase {
  const char* name;
  std::string text;   // the whole file
  // With -1 the two reports must be equal to the end. With 1, record 0 must agree and this reader
  // must stop at the second record.
  int refusedAt = -1; // record (from 0) that gfortran reads and this reader refuses by design
  // Guards against a case that proves nothing: if gfortran stopped early on a file meant to be
  // valid, both readers could still agree.
  int records = -1;    // when given: the number of records gfortran reads (checks the case)
};

// Takes the values of DEFAULT and puts `v` in place of value k (1 to 19).
std::string with(int k, const std::string& v) {
  std::istringstream in(DEFAULT);
  std::string out, t;
  // Values are rejoined with single blanks and `v` goes in verbatim, so it may hold blanks itself:
  // with(1, "- 16") yields twenty tokens, the first a lone sign.
  for (int i = 1; in >> t; ++i) out += (i > 1 ? " " : "") + (i == k ? v : t);
  return out;
}

std::vector<ReadCase> cases() {
  // The title is read before the records, so every file that is to reach a record needs this line
  // first.
  const std::string T = "Title\n";
  return {
      {"default", "Chrysoberyl\n" + DEFAULT + "\n", -1, 1},
      {"crlf", "Chrysoberyl\r\n" + DEFAULT + "\r\n\r\n" + with(1, "17") + "\r\n", -1, 2},
      {"empty file", ""},
      {"title only, no line end", "Title"},
      {"empty title", "\n" + DEFAULT + "\n"},
      {"long title", std::string(100, 'x') + "\n" + DEFAULT + "\n"},
      {"title of 80 then CR", std::string(80, 'y') + "\r\n" + DEFAULT},
      {"blank-padded title", "  a  b  \n" + DEFAULT},
      {"two records", T + DEFAULT + "\n" + with(2, "2") + "\n"},
      {"no final line end", T + DEFAULT},
      {"tabs and commas over lines",
       T + "16,1,0,5.476,5.476\n4.427\t90.\t90.\t90.,0,0,3,3,1,1,20,0.,6,0.5\n" + DEFAULT + "\n"},
      {"blank lines inside", T + "\n\n16 1 0 5.476 5.476 4.427 90. 90. 90.\n\n  \t\n 0 0 3 3 1 1 20 0. 6 0.5\n"},
      {"comma at line end", T + "16 1 0 5.476 5.476 4.427 90. 90. 90.,\n0 0 3 3 1 1 20 0. 6 0.5\n"},
      {"comma at line start", T + "16 1 0 5.476 5.476 4.427 90. 90. 90.\n,0 0 3 3 1 1 20 0. 6 0.5\n"},
      {"trailing garbage", T + DEFAULT + " garbage 1 2, 3/\n" + with(1, "18") + "\n"},
      {"trailing comma", T + DEFAULT + ",\n" + DEFAULT + "\n"},
      {"slash after the last value", T + DEFAULT + "/junk\n" + DEFAULT + "\n"},
      {"next record on the same line is skipped", T + DEFAULT + " " + DEFAULT + "\n" + with(1, "19") + "\n"},
      {"lone CR inside a line", T + "16 1 0 5.476\r5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\r7\n" + DEFAULT},
      {"too few values", T + "16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6\n"},
      {"too few in the second record", T + DEFAULT + "\n16 1 0 5.476\n"},
      {"6. for an integer", T + with(3, "6.") + "\n"},
      {"1e3 for an integer", T + with(16, "1e3") + "\n"},
      {"integer signs and zeros", T + with(1, "+16") + "\n" + with(2, "-0") + "\n" + with(16, "-0000000000000000000020") + "\n"},
      {"integer limits", T + with(16, "2147483647") + "\n" + with(16, "-2147483648") + "\n"},
      {"integer beyond 32 bits", T + with(16, "2147483648") + "\n"},
      {"negative integer beyond 32 bits", T + with(16, "-2147483649") + "\n"},
      {"huge integer", T + with(16, "4294967296") + "\n"},
      {"real forms", T + "16 1 0 1e3 1d3 -.5 +3 1.e3 .5e1 0 0 3 3 1 1 20 1+3 1.5-2 1.5q2\n"
                     + "16 1 0 1E+3 1.5D-2 5. 6 1e0001 -0.0 0 0 3 3 1 1 20 1.5Q-2 007 99999999999999999999\n"},
      {"nan and infinities", T + "16 1 0 nan inf NaN INF Infinity -inf 0 0 3 3 1 1 20 +nan -nan +Infinity\n"},
      {"beyond single precision", T + "16 1 0 1e40 -1e40 1e-50 3.4028235e38 3.4028236e38 1e-45 0 0 3 3 1 1 20 7e-46 1e-40 1e999999999999\n"},
      {"correct rounding", T + "16 1 0 0.1 16777217 16777219 1.00000006 1.00000018 3.4028235677973366e38 0 0 3 3 1 1 20 1.1754942e-38 2.3509887e-38 0.30000001192092896\n"},
      {"bad reals", T + with(4, "5.e") + "\n"},
      {"bad real e5", T + with(4, "e5") + "\n"},
      {"bad real point", T + with(4, ".") + "\n"},
      {"bad real minus point", T + with(4, "-.") + "\n"},
      {"bad real sign", T + with(4, "+-5") + "\n"},
      {"bad real nana", T + with(4, "nana") + "\n"},
      {"bad real infinityx", T + with(4, "infinityx") + "\n"},
      {"bad real 1.2.3", T + with(4, "1.2.3") + "\n"},
      {"bad real 1e3.5", T + with(4, "1e3.5") + "\n"},
      {"bad real letter", T + with(4, "5a") + "\n"},
      {"logical for a real", T + with(4, "T") + "\n"},
      {"quoted value", T + with(4, "'5'") + "\n"},
      {"sign apart from digits", T + with(1, "- 16") + "\n"},
      {"bad value in the second record", T + DEFAULT + "\n" + with(19, "x") + "\n" + DEFAULT + "\n"},
      // Forms that gfortran reads and this reader refuses.
      {"null value", T + "16 1 0 5.476 ,, 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n", 0},
      {"leading comma", T + "," + DEFAULT.substr(3) + "\n", 0},
      {"slash before the last value", T + "16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 /\n", 0},
      {"repeat count", T + DEFAULT + "\n2*16 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n", 1},
      {"repeated real", T + "16 1 0 2*5.476 4.427 3*90. 0 0 3 3 1 1 20 0. 6 0.5\n", 0},
      {"repeated null", T + "16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n" + with(16, "1*") + "\n", 1},
      {"semicolon", T + "16;" + DEFAULT.substr(3) + "\n", 0},
      {"nan with payload", T + with(4, "nan(abc)") + "\n", 0},
  };
}

// Random records: reals written in every form gfortran accepts, with many digits and all
// magnitudes (so that the rounding to float matters), integers of all sizes, and separators of
// all kinds. Deterministic.
std::string randomRecords() {
  // The fixed seed makes the file the same on each run, but adding, removing or moving a draw
  // changes everything generated after it.
  std::mt19937 gen(1234u);
  auto pick = [&](std::initializer_list<const char*> l) { return *(l.begin() + gen() % l.size()); };
  std::string out = "random\n";
  for (int r = 0; r < 40; ++r) {
    for (int k = 1; k <= 19; ++k) {
      // Must follow the record layout: a real form such as "1.5" at an integer place would end the
      // reading there and leave the later records untested.
      const bool real = (k >= 4 && k <= 9) || k >= 17;
      std::string v = pick({"", "", "-", "+"});
      if (!real) {
        // The first shift keeps the magnitude at or below 2147483647, so it fits 32 bits with
        // either sign. The second, by 0 to 30 bits, spreads the lengths from one digit to ten.
        v += std::to_string((gen() >> 1) >> (gen() % 31));
      } else {
        std::string digits;
        const unsigned nd = 1 + gen() % 17;
        for (unsigned i = 0; i < nd; ++i) digits += static_cast<char>('0' + gen() % 10);
        // For the digits 123 (nd = 3), 0 gives ".123", 3 gives "123." and 4 leaves "123". With at
        // least one digit, a lone point, which is not a number, cannot arise.
        const unsigned point = gen() % (nd + 2);  // nd + 1: no point
        if (point <= nd) digits.insert(point, ".");
        v += digits;
        if (gen() % 3) {
          const std::string letter = pick({"e", "E", "d", "D", "q", "Q", ""});
          // Without a letter the sign is compulsory, as in "1.5+3"; otherwise the exponent's
          // digits would simply extend the number.
          v += letter + (letter.empty() ? pick({"+", "-"}) : pick({"", "+", "-"}));
          // Exponents up to 49 in either direction also take values past the range of a float, so
          // overflow and underflow are compared too.
          v += std::to_string(gen() % 50);
        }
      }
      out += v;
      // No separator holds more than one comma, since two in a row would make a null value, which
      // this reader refuses.
      if (k < 19) out += pick({" ", "  ", "\t", ",", " , ", "\n", "\r\n", ",\n", " \n\n"});
    }
    // What follows the nineteenth value on its line has to be skipped: the 1 2 3 must not become
    // the start of the next record.
    out += pick({"\n", " trailing text\n", "\r\n", ", 1 2 3\n"});
  }
  return out;
}

// Comparing bit patterns shows a difference in the last bit, tells -0.0 from 0.0 and lets NaN
// equal itself. 1.0f gives "3F800000".
std::string hex(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  char s[9];
  std::snprintf(s, sizeof s, "%08X", static_cast<unsigned>(b));
  return s;
}

// The same report of a file that the reference program writes.
std::string readAll(const std::string& text) {
  std::istringstream in(text);
  InputReader reader(in);
  std::string title;
  if (!reader.readTitle(title)) return "NOTITLE\n@@END\n";
  std::string out = "TITLE[" + title + "]\n";
  InputRecord r;
  // The bound ends the test with a mismatch instead of a hang should readRecord never return
  // false.
  for (int guard = 0; guard < 1000 && reader.readRecord(r); ++guard) {
    out += "REC " + std::to_string(r.igroup) + " " + std::to_string(r.latt) + " " + std::to_string(r.ikind);
    for (float f : {r.a, r.b, r.c, r.alpha, r.beta, r.gamma}) out += " " + hex(f);
    for (int i : r.idx) out += " " + std::to_string(i);
    out += " " + std::to_string(r.nmax);
    for (float f : {r.omega1, r.omega2, r.tollin}) out += " " + hex(f);
    out += "\n";
  }
  // STOP is written alike for the end of the file and for a refused value, so the report shows
  // where reading ended but not why.
  return out + "STOP\n@@END\n";
}

// The first `records` records of a reference report, then the end of the loop.
std::string cutAfter(const std::string& report, int records) {
  // The report must hold a title line and at least `records` record lines. With 0 only the title
  // is kept, with 1 the title and the first REC line.
  std::size_t at = report.find('\n') + 1;  // the title line
  for (int k = 0; k < records; ++k) at = report.find('\n', at) + 1;
  return report.substr(0, at) + "STOP\n@@END\n";
}

TEST(InputReader, ReadsWhatGfortranReads) {
  std::vector<ReadCase> all = cases();
  all.push_back({"random records", randomRecords(), -1, 40});
  const testing::ScratchDir dir("reader");
  std::string list;
  for (std::size_t k = 0; k < all.size(); ++k) {
    // Files are numbered because the case names contain blanks and other characters unsuited to
    // file names.
    const std::string name = "case" + std::to_string(k) + ".in";
    dir.write(name, all[k].text);
    list += dir.path(name) + "\n";
  }
  // One run handles all files. Its output is matched to the cases by position alone, so the list
  // must keep the order of `all`.
  const std::string expected = testing::runReference(DRAVO_READ_REFERENCE, dir, list);
  std::size_t at = 0;
  for (const ReadCase& c : all) {
    const std::size_t end = expected.find("@@END\n", at);
    ASSERT_NE(end, std::string::npos) << "reference output ends before " << c.name;
    // The 6 is the length of "@@END\n". The marker stays in the block because readAll and cutAfter
    // end with it too.
    const std::string gfortran = expected.substr(at, end + 6 - at);
    at = end + 6;
    if (c.records >= 0) {
      std::size_t n = 0;
      // The leading line feed counts only REC at the start of a line; the title line before the
      // first record supplies it there.
      for (std::size_t p = gfortran.find("\nREC "); p != std::string::npos; p = gfortran.find("\nREC ", p + 1)) ++n;
      EXPECT_EQ(n, static_cast<std::size_t>(c.records)) << c.name;
    }
    if (c.refusedAt < 0) {
      EXPECT_EQ(readAll(c.text), gfortran) << c.name;
    } else {
      EXPECT_EQ(readAll(c.text), cutAfter(gfortran, c.refusedAt)) << c.name;
      // Shows that gfortran really reads past this point. If it stopped there as well, the case
      // would belong with those where both agree.
      EXPECT_NE(gfortran, cutAfter(gfortran, c.refusedAt)) << c.name << ": gfortran refuses it too";
    }
  }
  // Output left over would mean that the reference reported more files than it was given.
  EXPECT_EQ(at, expected.size());
}

// The partly read record is not handed out: the record passed in keeps its values.
TEST(InputReader, KeepsTheRecordWhenRefused) {
  // The fault sits in the last value, so eighteen good ones precede it. Had they been stored as
  // they were read, igroup would now be 16 and not 99.
  std::istringstream in("t\n" + with(19, "0.5x") + "\n");
  InputReader reader(in);
  std::string title;
  ASSERT_TRUE(reader.readTitle(title));
  InputRecord r;
  r.igroup = 99;
  EXPECT_FALSE(reader.readRecord(r));
  EXPECT_EQ(r.igroup, 99);
  EXPECT_FALSE(reader.readRecord(r));  // and the file stays at its end
}

}  // namespace
}  // namespace dravo
