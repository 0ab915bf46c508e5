// CELLSYM: the rules of the metric symmetry code in their order, the tolerances and DEV.
#include <gtest/gtest.h>

#include <cmath>

#include "lattice/lattice.h"

namespace dravo {
namespace {

constexpr float UNSET = -7.0f;     // no DEV

struct Case {
  const char* what;
  float a, b, c, alpha, beta, gamma, atol, ltol;
  bool hexr;
  int code;
  float dev;  // UNSET: the rule sets no DEV
};

TEST(Cellsym, RulesInOrder) {
  const Case cases[] = {
      {"cubic", 5, 5, 5, 90, 90, 90, 1, 0.1f, false, 51, UNSET},
      {"rhombohedral", 5, 5, 5, 80, 80, 80, 1, 0.1f, false, 36, UNSET},
      {"rhombohedral, angles within T", 5, 5.05f, 5, 80, 80.5f, 81, 1, 0.1f, true, 36, UNSET},
      // Three equal lengths, neither cubic nor rhombohedral: the rules of step 3 decide.
      {"a=b=c hexagonal", 5, 5, 5, 90, 90, 120, 1, 0.1f, false, 46, 0},
      {"a=b=c hexagonal, HEXR", 5, 5, 5, 90, 90, 120, 1, 0.1f, true, 35, 0},
      {"a=b=c monoclinic b", 5, 5, 5, 90, 100, 90, 1, 0.1f, false, 9, UNSET},
      {"a=b=c monoclinic c", 5, 5, 5, 90, 90, 100, 1, 0.1f, false, 10, UNSET},
      {"a=b=c triclinic", 5, 5, 5, 70, 80, 100, 1, 0.1f, false, 2, UNSET},
      {"hexagonal a=b", 4, 4.05f, 7, 90, 90, 120, 1, 0.1f, false, 46, std::abs(4 - 4.05f)},
      {"hexagonal a=b, HEXR", 4, 4.05f, 7, 90, 90, 120, 1, 0.1f, true, 35, std::abs(4 - 4.05f)},
      {"hexagonal a=c", 4, 7, 4.02f, 90, 120, 90, 1, 0.1f, true, 46, std::abs(4 - 4.02f)},
      {"hexagonal b=c", 7, 4, 4.03f, 120, 90, 90, 1, 0.1f, true, 46, std::abs(4 - 4.03f)},
      {"tetragonal a=b", 4, 4.08f, 6, 90, 90, 90, 1, 0.1f, false, 24, std::abs(4 - 4.08f)},
      {"tetragonal a=c", 4, 6, 4.1f, 90, 90, 90, 1, 0.2f, false, 24, std::abs(4 - 4.1f)},
      {"tetragonal b=c", 6, 4, 4.1f, 90, 90, 90, 1, 0.2f, false, 24, std::abs(4 - 4.1f)},
      {"tetragonal, |A-B| = LTOL", 4, 4.5f, 6, 90, 90, 90, 1, 0.5f, false, 24, 0.5f},
      {"orthorhombic", 3, 4, 5, 90, 90, 90, 1, 0.1f, false, 16, UNSET},
      {"monoclinic b", 3, 4, 5, 90, 100, 90, 1, 0.1f, false, 9, UNSET},
      {"monoclinic c", 3, 4, 5, 90, 90, 100, 1, 0.1f, false, 10, UNSET},
      {"monoclinic a", 3, 4, 5, 100, 90, 90, 1, 0.1f, false, 11, UNSET},
      {"triclinic", 3, 4, 5, 80, 100, 95, 1, 0.1f, false, 2, UNSET},
      // T = 1.05 ATOL: 1.04 degrees off passes with ATOL = 1, 1.06 does not.
      {"T = 1.05 ATOL inside", 3, 4, 5, 91.04f, 90, 90, 1, 0.1f, false, 16, UNSET},
      {"T = 1.05 ATOL outside", 3, 4, 5, 91.06f, 90, 90, 1, 0.1f, false, 11, UNSET},
      // ATOL = 0 gives T = 0.001 degree.
      {"ATOL 0 inside", 3, 4, 5, 90.0005f, 90, 90, 0, 0.1f, false, 16, UNSET},
      {"ATOL 0 outside", 3, 4, 5, 90.002f, 90, 90, 0, 0.1f, false, 11, UNSET},
      {"ATOL 0, LTOL 0 cubic", 4, 4, 4, 90, 90, 90, 0, 0, false, 51, UNSET},
      // The 120-degree rules come before the 90-degree ones and are taken in their order.
      {"a=b 120 before a=c 120", 4, 4, 4.5f, 90, 120, 120, 1, 0.1f, false, 46, 0},
  };
  for (const Case& c : cases) {
    const CellSymmetry s = CELLSYM(c.a, c.b, c.c, c.alpha, c.beta, c.gamma, c.atol, c.ltol, c.hexr);
    EXPECT_EQ(s.code, c.code) << c.what;
    EXPECT_EQ(s.deviation.value_or(UNSET), c.dev) << c.what;
  }
}

// Three equal lengths that are neither cubic nor rhombohedral still get a code of step 3.
TEST(Cellsym, AlwaysSetsACode) {
  EXPECT_EQ(CELLSYM(5, 5, 5, 90, 90, 120, 0.5f, 0.01f, false).code, 46);
  EXPECT_EQ(CELLSYM(5, 5, 5, 70, 80, 100, 0.5f, 0.01f, false).code, 2);
}

}  // namespace
}  // namespace dravo
