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
      // A hexagonal cell has its two other angles at 90 degrees.
      {"a=b, gamma 120, alpha = beta = 80", 4, 4, 7, 80, 80, 120, 1, 0.1f, false, 2, UNSET},
      {"a=b, gamma 120, beta 100", 4, 4, 7, 90, 100, 120, 1, 0.1f, false, 2, UNSET},
      {"a=c, beta 120, alpha 95", 4, 7, 4, 95, 120, 90, 1, 0.1f, false, 2, UNSET},
      {"b=c, alpha 120, gamma 100", 7, 4, 4, 120, 90, 100, 1, 0.1f, false, 2, UNSET},
      {"a=b, gamma 120, alpha 90 within T", 4, 4, 7, 91, 90, 120, 1, 0.1f, false, 46, 0},
      // Three equal angles of 60 or 109.47 degrees: the primitive cells of cF and cI.
      {"cF primitive", 5, 5, 5, 60, 60, 60, 1, 0.1f, false, 51, UNSET},
      {"cI primitive", 5, 5, 5, 109.47f, 109.47f, 109.47f, 1, 0.1f, false, 51, UNSET},
      {"cI primitive, ATOL 0", 5, 5, 5, 109.4712f, 109.4712f, 109.4712f, 0, 0, false, 51, UNSET},
      {"near cF, within T", 5, 5, 5, 61, 61, 61, 1, 0.1f, false, 51, UNSET},
      {"near cF, outside T", 5, 5, 5, 61.1f, 61.1f, 61.1f, 1, 0.1f, false, 36, UNSET},
      {"near cI, outside T", 5, 5, 5, 108.4f, 108.4f, 108.4f, 1, 0.1f, false, 36, UNSET},
  };
  for (const Case& c : cases) {
    const CellSymmetry s = CELLSYM(c.a, c.b, c.c, c.alpha, c.beta, c.gamma, c.atol, c.ltol, c.hexr);
    EXPECT_EQ(s.code, c.code) << c.what;
    EXPECT_EQ(s.deviation.value_or(UNSET), c.dev) << c.what;
  }
}

// The cell of three lattice vectors given in Cartesian components (Angstrom): lengths and the
// angles in degrees, computed in double precision.
struct Lattice3 {
  const char* what;
  double v[3][3];
  bool hexr;
  int code;
};

TEST(Cellsym, CellsOfEveryFamilyFromTheirVectors) {
  const double h = std::sqrt(3.0) / 2;
  const Lattice3 lattices[] = {
      {"cP", {{4, 0, 0}, {0, 4, 0}, {0, 0, 4}}, false, 51},
      // The primitive cells of the cubic F and I lattices (cube edge 4).
      {"cF primitive", {{0, 2, 2}, {2, 0, 2}, {2, 2, 0}}, false, 51},
      {"cI primitive", {{-2, 2, 2}, {2, -2, 2}, {2, 2, -2}}, false, 51},
      {"tP", {{4, 0, 0}, {0, 4, 0}, {0, 0, 6}}, false, 24},
      {"oP", {{4, 0, 0}, {0, 5, 0}, {0, 0, 6}}, false, 16},
      {"hP", {{4, 0, 0}, {-2, 4 * h, 0}, {0, 0, 6}}, false, 46},
      {"hR in hexagonal axes", {{4, 0, 0}, {-2, 4 * h, 0}, {0, 0, 11}}, true, 35},
      // The primitive cell of that hR lattice: (2a + b + c) / 3, (-a + b + c) / 3, (-a - 2b + c) / 3.
      {"hR primitive",
       {{2, 4 * h / 3, 11.0 / 3}, {-2, 4 * h / 3, 11.0 / 3}, {0, -8 * h / 3, 11.0 / 3}}, false, 36},
      {"mP b unique", {{4, 0, 0}, {0, 5, 0}, {-1.5, 0, 6}}, false, 9},
      {"mP c unique", {{4, 0, 0}, {-1.5, 5, 0}, {0, 0, 6}}, false, 10},
      {"mP a unique", {{4, 0, 0}, {0, 5, 0}, {0, -1.5, 6}}, false, 11},
      {"aP", {{4, 0, 0}, {0.7, 5, 0}, {-1.1, 0.9, 6}}, false, 2},
  };
  for (const Lattice3& l : lattices) {
    double len[3], ang[3];
    for (int i = 0; i < 3; ++i)
      len[i] = std::sqrt(l.v[i][0] * l.v[i][0] + l.v[i][1] * l.v[i][1] + l.v[i][2] * l.v[i][2]);
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3, k = (i + 2) % 3;  // alpha between b and c, and so on
      const double dot = l.v[j][0] * l.v[k][0] + l.v[j][1] * l.v[k][1] + l.v[j][2] * l.v[k][2];
      ang[i] = std::acos(dot / (len[j] * len[k])) * 180.0 / 3.14159265358979323846;
    }
    const CellSymmetry s = CELLSYM(float(len[0]), float(len[1]), float(len[2]), float(ang[0]),
                                   float(ang[1]), float(ang[2]), 0.5f, 0.01f, l.hexr);
    EXPECT_EQ(s.code, l.code) << l.what;
  }
}

// Three equal lengths that are neither cubic nor rhombohedral still get a code of step 3.
TEST(Cellsym, AlwaysSetsACode) {
  EXPECT_EQ(CELLSYM(5, 5, 5, 90, 90, 120, 0.5f, 0.01f, false).code, 46);
  EXPECT_EQ(CELLSYM(5, 5, 5, 70, 80, 100, 0.5f, 0.01f, false).code, 2);
}

}  // namespace
}  // namespace dravo
