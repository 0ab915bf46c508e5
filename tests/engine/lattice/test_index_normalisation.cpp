// SIGNFIX and REDUCTION: the worked cases and the invariants of the normal form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <random>

#include "lattice/lattice.h"

namespace dravo {
namespace {

struct Case {
  Triple in, out;
};

TEST(Reduction, WorkedCases) {
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}},   {{-5, 0, 0}, {1, 0, 0}},  {{0, -3, 0}, {0, 1, 0}},
      {{0, 0, -7}, {0, 0, 1}},  {{-4, -6, 0}, {-2, -3, 0}}, {{6, 10, 15}, {6, 10, 15}},
      {{-4, 0, 6}, {-2, 0, 3}}, {{2, 4, 8}, {1, 2, 4}},   {{0, 9, -12}, {0, 3, -4}},
      {{7, 7, 7}, {1, 1, 1}},   {{-3, 3, -3}, {-1, 1, -1}},
  };
  for (const Case& c : cases) {
    Triple t = c.in;
    REDUCTION(t);
    EXPECT_EQ(t, c.out) << c.in[0] << ' ' << c.in[1] << ' ' << c.in[2];
  }
}

TEST(Signfix, WorkedCases) {
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},    {{-1, 2, 3}, {-1, 2, 3}},  {{0, -1, 2}, {0, 1, -2}},
      {{-1, 0, 0}, {1, 0, 0}},   {{1, -1, -1}, {-1, 1, 1}}, {{1, 0, -1}, {1, 0, -1}},
      {{1, -2, -3}, {-1, 2, 3}}, {{-1, 0, 2}, {1, 0, -2}},  {{-1, 2, 0}, {1, -2, 0}},
      {{0, 0, -4}, {0, 0, 4}},   {{-1, -1, -1}, {1, 1, 1}}, {{-2, 0, -3}, {2, 0, 3}},
      {{2, -1, 0}, {2, -1, 0}},  {{3, 1, -2}, {3, 1, -2}},
  };
  for (const Case& c : cases) {
    Triple t = c.in;
    SIGNFIX(t);
    EXPECT_EQ(t, c.out) << c.in[0] << ' ' << c.in[1] << ' ' << c.in[2];
  }
}

// Over random triples: REDUCTION leaves coprime indices parallel to the input (signs kept) and
// is idempotent; SIGNFIX gives either the triple or its opposite, with the stated normal form,
// and reaches the same form from both signs (a zero-free triple with one negative index and
// its opposite with two both end with the single negative index).
TEST(IndexNormalisation, RandomInvariants) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> d(-12, 12);
  for (int n = 0; n < 5000; ++n) {
    const Triple in{d(rng), d(rng), d(rng)};
    const int nonzero = (in[0] != 0) + (in[1] != 0) + (in[2] != 0);

    Triple r = in;
    REDUCTION(r);
    if (nonzero >= 2) {
      const int g = std::gcd(std::gcd(std::abs(in[0]), std::abs(in[1])), std::abs(in[2]));
      for (int k = 0; k < 3; ++k) EXPECT_EQ(r[k] * g, in[k]);
      EXPECT_EQ(std::gcd(std::gcd(std::abs(r[0]), std::abs(r[1])), std::abs(r[2])), 1);
    }
    Triple rr = r;
    REDUCTION(rr);
    EXPECT_EQ(rr, r);

    Triple s = in, sNeg{-in[0], -in[1], -in[2]};
    SIGNFIX(s);
    SIGNFIX(sNeg);
    EXPECT_TRUE(s == in || s == (Triple{-in[0], -in[1], -in[2]}));
    EXPECT_EQ(s, sNeg);
    const int negatives = (s[0] < 0) + (s[1] < 0) + (s[2] < 0);
    EXPECT_LE(negatives, 1);
    if (nonzero < 3 && nonzero > 0) {
      const int first = s[0] != 0 ? s[0] : (s[1] != 0 ? s[1] : s[2]);
      EXPECT_GT(first, 0);
    }
  }
}

}  // namespace
}  // namespace dravo
