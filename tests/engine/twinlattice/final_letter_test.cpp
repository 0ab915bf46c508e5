// The printed centring letter of FINAL describes the printed cell: in every path of the
// standardisation that changes the cell, the letter printed with the final cell is the one that
// the twin lattice makes of that cell, found here independently (which half-vectors of the
// printed cell are lattice vectors, and how many lattice points the cell holds).
//
// The cases use a P crystal whose lattice is the twin lattice itself, described by a centred
// cell b0 of the chosen letter (twin index 2 or 4), and a twin-cell metric with exact entries;
// the crystal metric is b0^-T G b0^-1 (exact in single precision for these entries).
#include <map>

#include "final_harness.h"
#include "twinlattice/centring.h"

namespace dravo::test {
namespace {

// A centred cell of Z^3 for each letter, right-handed, columns (D1, [uvw], D2).
DMat cellOfLetter(char letter) {
  auto cols = [](std::array<double, 3> a, std::array<double, 3> b, std::array<double, 3> c) {
    DMat m{};
    for (int i = 0; i < 3; ++i) m[i] = {a[i], b[i], c[i]};
    return m;
  };
  switch (letter) {
    case 'A': return cols({1, 0, 0}, {0, 1, 1}, {0, -1, 1});     // (b + c) / 2 = (0 0 1)
    case 'B': return cols({1, 0, 1}, {0, 1, 0}, {-1, 0, 1});     // (a + c) / 2 = (0 0 1)
    case 'C': return cols({1, 1, 0}, {-1, 1, 0}, {0, 0, 1});     // (a + b) / 2 = (0 1 0)
    case 'I': return cols({0, 1, 1}, {1, 0, 1}, {1, 1, 0});      // (a + b + c) / 2 = (1 1 1)
    case 'F': return cols({-1, 1, 1}, {1, -1, 1}, {1, 1, -1});   // face centres (0 0 1) ...
    default: return cols({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  }
}

Triple column(const DMat& m, int j) {
  return {static_cast<int>(m[0][j]), static_cast<int>(m[1][j]), static_cast<int>(m[2][j])};
}

// Twin-cell metric entries g11, g22, g33, g23, g13, g12 (all exact in single precision).
struct Metric {
  double g11, g22, g33, g23, g13, g12;
};

struct LetterCase {
  const char* path;   // the rules the cell goes through
  char letter;        // letter of the twin lattice in the cell (D1, [uvw], D2)
  Metric g;           // metric of that cell
  int holot;          // idealised-lattice code handed over (9, 10, 11 steer the monoclinic rules)
  char expected;      // letter of the final cell, by hand
  bool reversed = false;  // hand the directions over as (D2, [uvw], D1): a left-handed basis
};

struct LetterSetup {
  Crystal crystal;
  Mat3 g0;
  PairInput pair;
  DMat b0;  // the cell FINAL starts from, crystal components
};

LetterSetup setUpCase(const LetterCase& c) {
  LetterSetup s;
  // The letter refers to the cell as handed over; a reversed case hands over the cell of the
  // letter's mirror: (c3, c2, c1) of the C cell is an A cell.
  const char base = c.reversed ? (c.letter == 'A' ? 'C' : c.letter == 'C' ? 'A' : c.letter)
                               : c.letter;
  s.b0 = cellOfLetter(base);
  const DMat gt = {{{c.g.g11, c.g.g12, c.g.g13}, {c.g.g12, c.g.g22, c.g.g23},
                    {c.g.g13, c.g.g23, c.g.g33}}};
  const DMat inv = dinverse(s.b0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double v = 0;  // (b0^-T G b0^-1)(i, j)
      for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) v += inv[p][i - 1] * gt[p][q] * inv[q][j - 1];
      s.g0[at(i, j)] = static_cast<float>(v);
    }
  const double a = std::sqrt(s.g0[0]), b = std::sqrt(s.g0[4]), cc = std::sqrt(s.g0[8]);
  const double deg = 180.0 / std::acos(-1.0);
  s.crystal = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(cc),
               static_cast<float>(std::acos(s.g0[at(2, 3)] / (b * cc)) * deg),
               static_cast<float>(std::acos(s.g0[at(1, 3)] / (a * cc)) * deg),
               static_cast<float>(std::acos(s.g0[at(1, 2)] / (a * b)) * deg),
               1, 0, 0.1f, false, 2};
  Triple d1 = column(s.b0, 0), uvw = column(s.b0, 1), d2 = column(s.b0, 2);
  if (c.reversed) {
    std::swap(d1, d2);
    for (int i = 0; i < 3; ++i) std::swap(s.b0[i][0], s.b0[i][2]);
  }
  s.pair = {{0, 0, 1}, d1, uvw, d2, c.letter, c.holot, 0.5f, 2};
  return s;
}

// Runs FINAL on the case and checks the printed letter against the twin lattice.
void checkCase(const LetterCase& c) {
  SCOPED_TRACE(testing::Message() << c.path << ", letter " << c.letter);
  const LetterSetup s = setUpCase(c);
  const PointLattice tl = twinLatticeOf(s.b0);
  ASSERT_EQ(letterOfCell(s.b0, tl), c.letter) << "the case is not the lattice it claims";
  const FinalResult r = runFinal(s.crystal, s.pair, &s.g0);
  DMat cum{};
  char printed = ' ';
  ASSERT_TRUE(printedFinalCell(r.report, cum, printed)) << r.report;
  EXPECT_EQ(printed, r.letter);
  EXPECT_EQ(printed, letterOfCell(cum, tl)) << r.report;
  if (c.expected != 0) {
    EXPECT_EQ(printed, c.expected) << r.report;
  }
  const int mult = printed == 'P' ? 1 : printed == 'F' ? 4 : 2;
  EXPECT_EQ(r.mult, mult);
}

// Cell metrics used below: lengths 4, 5, 6 (or as noted), cosines exact.
constexpr Metric OBTUSE_GAMMA{16, 25, 36, 0, 0, -5};   // gamma 104.48
constexpr Metric ACUTE_GAMMA{16, 25, 36, 0, 0, 5};     // gamma 75.52
constexpr Metric OBTUSE_ALPHA{16, 25, 36, -7.5, 0, 0};  // alpha 104.48
constexpr Metric ACUTE_ALPHA{16, 25, 36, 7.5, 0, 0};    // alpha 75.52

// 1. Unique axis c: matrix 6 (b, c, a) takes the A face to C and the B face to A; matrix 2
// (a, c, -b) keeps A and takes B to C. The rules name C for A and B alike.
TEST(FinalLetter, UniqueAxisC) {
  const LetterCase cases[] = {
      {"c: B, gamma obtuse, code 6, the rule gives C", 'B', OBTUSE_GAMMA, 10, 'A'},
      {"c: A, gamma acute, code 2, the rule gives C", 'A', ACUTE_GAMMA, 10, 'A'},
      {"c: A, gamma obtuse, code 6", 'A', OBTUSE_GAMMA, 10, 'C'},
      {"c: B, gamma acute, code 2", 'B', ACUTE_GAMMA, 10, 'C'},
      {"c: I, gamma obtuse, code 6", 'I', OBTUSE_GAMMA, 10, 'I'},
      {"c: C, code 13 halves the C face", 'C', OBTUSE_GAMMA, 10, 'P'},
  };
  for (const LetterCase& c : cases) checkCase(c);
}

// 2. The obtuse-beta trial: matrix 15 (-a, -b, a + c) exchanges the centrings A and I. Unique
// axis b with beta 79.19 and alpha, gamma 89.94 (code 17 keeps beta acute, then code 7); c = 20
// keeps the trial, c = 7 undoes it. The F cell with unique axis c is halved by code 13 to I and
// then takes the trial (kept for b = 8, undone for b = 5).
TEST(FinalLetter, ObtuseBetaTrial) {
  const Metric acuteBetaKept{25, 36, 400, 120.0 / 1024, 18.75, 30.0 / 1024};
  const Metric acuteBetaUndone{25, 36, 49, 42.0 / 1024, 6.5625, 30.0 / 1024};
  const Metric obtuseBetaKept{25, 36, 400, 0, -18.75, 0};  // beta 100.81, trial gives 93.65
  const Metric fKept{16, 64, 36, 0, 0, -10};               // gamma 108.21
  const LetterCase cases[] = {
      {"b: I, beta acute, code 7, trial kept, the rule gives I", 'I', acuteBetaKept, 9, 'A'},
      {"b: I, beta acute, code 7, trial undone", 'I', acuteBetaUndone, 9, 'I'},
      {"b: I, beta obtuse, trial kept, the rule gives I", 'I', obtuseBetaKept, 9, 'A'},
      {"b: C, beta obtuse, trial kept", 'C', obtuseBetaKept, 9, 'C'},
      {"b: P, beta acute, trial kept", 'P', acuteBetaKept, 9, 'P'},
      {"c: F, code 13 to I, trial kept, the rule gives I", 'F', fKept, 10, 'A'},
      {"c: F, code 13 to I, trial undone", 'F', OBTUSE_GAMMA, 10, 'I'},
      {"b: B, code 12 halves the B face", 'B', obtuseBetaKept, 9, 'P'},
      {"b: F, code 12 to I, trial kept, the rule gives I", 'F', obtuseBetaKept, 9, 'A'},
      {"b: A, beta obtuse, code 10", 'A', obtuseBetaKept, 9, 'C'},
  };
  for (const LetterCase& c : cases) checkCase(c);
}

// 3. Unique axis a: matrix 3 (c, a, b) takes B to C, as the rule says. The rule "B with alpha
// acute: matrix 4, letter C" is never reached: the acute-angle step leaves no acute alpha
// (codes 17 and 18 both reverse it), so an acute alpha goes to matrix 3 too. Matrix 4 itself
// would make B an A cell (see CentringSet.CarriedThroughEveryMatrix).
TEST(FinalLetter, UniqueAxisA) {
  const LetterCase cases[] = {
      {"a: B, alpha obtuse, code 3", 'B', OBTUSE_ALPHA, 11, 'C'},
      {"a: B, alpha acute, code 18 then 3", 'B', ACUTE_ALPHA, 11, 'C'},
      {"a: A, code 14 halves the A face", 'A', OBTUSE_ALPHA, 11, 'P'},
      {"a: C, alpha obtuse, code 5", 'C', OBTUSE_ALPHA, 11, 'C'},
  };
  for (const LetterCase& c : cases) checkCase(c);
  // The path: code 18, then 3, whatever the letter.
  const LetterSetup s = setUpCase(cases[1]);
  const FinalResult r = runFinal(s.crystal, s.pair, &s.g0);
  const DMat t18x3 = {{{0, -1, 0}, {0, 0, -1}, {1, 0, 0}}};  // diag(-1,-1,1) x code 3, rows
  DMat expected{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) expected[i][j] += s.b0[i][k] * t18x3[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(r.cum[at(i + 1, j + 1)], expected[i][j]);
}

// 4. Axis exchanges. The special metrics (codes 4, 3, 1, 6) and the exchanges of the orthogonal
// cell (codes 8 for c = b, 1 for c = a) move the centred face; the rules after the exchange
// (a = b with C or F: code 11; the orthohexagonal cells by letter) read the letter of the face
// as it now lies, so code 11 halves only a centred face.
TEST(FinalLetter, AxisExchanges) {
  const Metric gamma60{16, 16, 36, 0, 0, 8};
  const Metric beta120{16, 36, 16, 0, -8, 0};
  const Metric beta60{16, 36, 16, 24.0 / 1024, 8, 24.0 / 1024};  // alpha, gamma 89.94: code 17
  const Metric alpha120{36, 16, 16, -8, 0, 0};
  const Metric cEqualsB{16, 25, 25, 0, 0, 0};
  const Metric cEqualsA{16, 25, 16, 0, 0, 0};
  const Metric cEqualsB3{16, 48, 48, 0, 0, 0};  // b = c = a sqrt 3
  const Metric plain{16, 25, 36, 0, 0, 0};
  const LetterCase cases[] = {
      {"a = b, gamma 60: code 4, the rule gives A", 'A', gamma60, 46, 'B'},
      {"a = b, gamma 60: code 4", 'C', gamma60, 46, 'C'},
      {"a = c, beta 120: code 3, the rule gives A", 'A', beta120, 46, 'B'},
      {"a = c, beta 120: code 3, the rule gives C", 'C', beta120, 46, 'A'},
      {"a = c, beta 60: code 17, code 1, the rule gives B", 'B', beta60, 46, 'C'},
      {"b = c, alpha 120: code 6, the rule gives A", 'A', alpha120, 46, 'C'},
      {"b = c, alpha 120: code 6, the rule gives B", 'B', alpha120, 46, 'A'},
      // c = b: code 8 (-c, b, a); then a = b.
      {"orthogonal c = b: code 8, the rule gives P", 'C', cEqualsB, 24, 'A'},  // code 11 on a plain face
      {"orthogonal c = b: code 8, code 11, the rule gives A", 'A', cEqualsB, 24, 'P'},
      {"orthogonal c = b: code 8, code 11", 'F', cEqualsB, 24, 'I'},
      {"orthogonal c = b: code 8", 'B', cEqualsB, 24, 'B'},
      // c = a: code 1 (a, -c, b); then a = b.
      {"orthogonal c = a: code 1, code 11, the rule gives B", 'B', cEqualsA, 24, 'P'},
      {"orthogonal c = a: code 1, the rule gives P", 'C', cEqualsA, 24, 'B'},  // code 11 on a plain face
      {"orthogonal c = a: code 1", 'A', cEqualsA, 24, 'A'},
      // The orthohexagonal C cell with c = b: code 8 makes it A with b = c sqrt 3, code 16
      // halves that face, and the restart ends in the hexagonal setting.
      {"orthohexagonal c = b: code 8, code 16, restart", 'C', cEqualsB3, 16, 'P'},
      // Directions handed over left-handed: the cell is rebuilt as (D2, [uvw], D1), which
      // exchanges a and c and so the centrings A and C.
      {"left-handed basis rebuilt, the rule gives A", 'A', plain, 16, 'C', true},
  };
  for (const LetterCase& c : cases) checkCase(c);
}

// Every letter through every metric of the tables above and every idealised-lattice code that
// steers the rules: the printed letter is always the twin lattice's letter of the printed cell
// (the carried set never leaves the six letters on any path the cascade takes).
TEST(FinalLetter, EveryLetterThroughEveryPath) {
  const Metric metrics[] = {
      OBTUSE_GAMMA, ACUTE_GAMMA, OBTUSE_ALPHA, ACUTE_ALPHA,
      {25, 36, 400, 120.0 / 1024, 18.75, 30.0 / 1024},
      {25, 36, 49, 42.0 / 1024, 6.5625, 30.0 / 1024},
      {25, 36, 400, 0, -18.75, 0}, {25, 36, 400, 0, 18.75, 0}, {16, 64, 36, 0, 0, -10},
      {16, 16, 36, 0, 0, 8}, {16, 16, 36, 0, 0, -8}, {16, 36, 16, 0, -8, 0},
      {16, 36, 16, 24.0 / 1024, 8, 24.0 / 1024}, {36, 16, 16, -8, 0, 0}, {16, 25, 25, 0, 0, 0},
      {16, 25, 16, 0, 0, 0}, {16, 16, 25, 0, 0, 0}, {16, 48, 48, 0, 0, 0}, {48, 16, 16, 0, 0, 0},
      {16, 48, 16, 0, 0, 0}, {16, 16, 48, 0, 0, 0}, {48, 16, 48, 0, 0, 0}, {16, 25, 36, 0, 0, 0},
      {16, 25, 36, 3, -2, 1}, {16, 25, 36, -3, 2, -1}, {16, 25, 36, 3, 2, 1}};
  int n = 0;
  for (char letter : std::string("PABCIF"))
    for (const Metric& g : metrics)
      for (int holot : {2, 9, 10, 11, 16, 46})
        for (bool reversed : {false, true}) {
          checkCase({"sweep", letter, g, holot, 0, reversed});
          ++n;
        }
  EXPECT_EQ(n, 6 * 26 * 6 * 2);
}

// The carried centring against the lattice itself, for every matrix of the cascade and every
// letter: the letter named by the set after the change of cell is the letter that the lattice
// (Z^3 plus the centring vectors, in the old cell) makes of the new cell; a new cell on vectors
// that are no lattice vectors is marked unknown, and a set that no letter names gives none.
TEST(CentringSet, CarriedThroughEveryMatrix) {
  const std::map<char, std::vector<std::array<double, 3>>> centring{
      {'P', {}},
      {'A', {{0, 0.5, 0.5}}},
      {'B', {{0.5, 0, 0.5}}},
      {'C', {{0.5, 0.5, 0}}},
      {'I', {{0.5, 0.5, 0.5}}},
      {'F', {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}}},
  };
  for (const auto& [letter, vectors] : centring) {
    std::vector<std::array<double, 3>> points{{0, 0, 0}};
    points.insert(points.end(), vectors.begin(), vectors.end());
    const PointLattice lattice{[points](const std::array<double, 3>& x) {
                                 for (const auto& p : points)
                                   if (nearInteger(x[0] - p[0]) && nearInteger(x[1] - p[1]) &&
                                       nearInteger(x[2] - p[2]))
                                     return true;
                                 return false;
                               },
                               1.0 / static_cast<double>(points.size())};
    ASSERT_EQ(letterOfCell({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, lattice), letter);
    for (int code = 1; code <= 19; ++code) {
      SCOPED_TRACE(testing::Message() << "letter " << letter << " code " << code);
      const Mat3 t = TRMAT(code);
      DMat cell{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) cell[i][j] = t[at(i + 1, j + 1)];
      const char want = letterOfCell(cell, lattice);
      const CentringSet got = transformCentring(centringOf(letter), t);
      EXPECT_EQ(got.known, want != '-');
      EXPECT_EQ(letterOf(got), want == '-' || want == '?' ? 0 : want);
    }
  }
  // The rules' explicit cases: B with matrix 4 is A, with matrix 6 A; I with 15 is A.
  EXPECT_EQ(letterOf(transformCentring(centringOf('B'), TRMAT(4))), 'A');
  EXPECT_EQ(letterOf(transformCentring(centringOf('B'), TRMAT(6))), 'A');
  EXPECT_EQ(letterOf(transformCentring(centringOf('I'), TRMAT(15))), 'A');
  // A letter outside P, A, B, C, I, F is not carried.
  EXPECT_FALSE(centringOf('R').known);
  EXPECT_EQ(letterOf(transformCentring(centringOf('R'), TRMAT(6))), 0);
}

}  // namespace
}  // namespace dravo::test
