// SYMNORM: worked cases per holohedry, and for random cells of each family the returned element
// is exactly perpendicular to the given one (angle in double precision below 1e-6 degree).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry_test_support.h"

namespace dravo {
namespace {

using test::DMat3;

// One call: the holohedry code, the element given, whether that element is a plane (h k l) or a
// direction [u v w], and the element expected back.
struct Case {
  int hc;
  Triple in;
  bool isPlane;
  Triple out;  // (0 0 0): nothing written
};

TEST(Symnorm, WorkedCases) {
  // Several results are reduced to their smallest integers: for 48 the direction [2 1 0] gives (3
  // 0 0) and then (1 0 0), while the plane (1 2 0) gives [4 5 0], which has no common factor. For
  // 53 the indices come back as given, so (2 4 6) stays (2 4 6).
  const Case cases[] = {
      {9, {0, 1, 0}, true, {0, 1, 0}},     {9, {0, -1, 0}, false, {0, 0, 0}},
      {9, {1, 0, 0}, true, {0, 0, 0}},     {10, {0, 0, 1}, false, {0, 0, 1}},
      {11, {1, 0, 0}, true, {1, 0, 0}},    {11, {0, 0, 1}, true, {0, 0, 0}},
      {16, {0, 1, 0}, false, {0, 1, 0}},   {16, {0, 0, 1}, true, {0, 0, 1}},
      {16, {1, 1, 0}, true, {0, 0, 0}},    {24, {3, 1, 0}, true, {3, 1, 0}},
      {24, {3, 1, 0}, false, {3, 1, 0}},   {24, {0, 0, 5}, true, {0, 0, 1}},
      {24, {1, 0, 1}, false, {0, 0, 0}},
      // Hexagonal axes: plane (h k 0) -> [2h+k, h+2k, 0]; direction [u v 0] -> (2u-v, 2v-u, 0).
      {37, {1, 0, 0}, true, {2, 1, 0}},    {37, {2, 1, 0}, false, {1, 0, 0}},
      {37, {1, 1, 0}, true, {1, 1, 0}},    {37, {1, 0, 0}, false, {2, -1, 0}},
      {37, {1, -1, 0}, true, {1, -1, 0}},  {37, {0, 0, 2}, false, {0, 0, 1}},
      {37, {1, 0, 1}, true, {0, 0, 0}},    {48, {2, 1, 0}, false, {1, 0, 0}},
      {48, {1, 2, 0}, true, {4, 5, 0}},    {48, {0, 0, 1}, true, {0, 0, 1}},
      // Rhombohedral axes: i1+i2+i3 = 0 is its own normal; [1 1 1] and (1 1 1).
      {38, {1, -1, 0}, true, {1, -1, 0}},  {38, {2, -2, 0}, false, {1, -1, 0}},
      {38, {1, 1, -2}, false, {1, 1, -2}}, {38, {2, 2, 2}, true, {1, 1, 1}},
      {38, {-1, -1, -1}, false, {1, 1, 1}}, {38, {1, 0, 0}, true, {0, 0, 0}},
      {53, {2, 4, 6}, true, {2, 4, 6}},    {53, {1, -1, 3}, false, {1, -1, 3}},
      {2, {1, 0, 0}, true, {0, 0, 0}},     {35, {1, 0, 0}, true, {0, 0, 0}},
      {37, {0, 0, 0}, true, {0, 0, 0}},    {38, {0, 0, 0}, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Reset for each case, because a call that finds no rule leaves the output as it was and is
    // recognised by the zeros.
    Triple o{0, 0, 0};
    SYMNORM(c.hc, c.in, o, c.isPlane);
    EXPECT_EQ(o, c.out) << "HC " << c.hc << " (" << c.in[0] << ' ' << c.in[1] << ' '
                        << c.in[2] << ") plane " << c.isPlane;
  }
}

// Inverse by cofactors: element (i, j) is the signed minor without row j and column i, divided by
// the determinant. The swapped indices do the transposition. The matrix must have a nonzero
// determinant, which a basis of a cell with volume has.
DMat3 dinverse(const DMat3& m) {
  const double d = test::ddet(m);
  DMat3 r{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      const int r1 = j == 1 ? 2 : 1, r2 = j == 3 ? 2 : 3, c1 = i == 1 ? 2 : 1, c2 = i == 3 ? 2 : 3;
      const double minor = m[at(r1, c1)] * m[at(r2, c2)] - m[at(r1, c2)] * m[at(r2, c1)];
      r[at(i, j)] = ((i + j) % 2 == 0 ? minor : -minor) / d;
    }
  return r;
}

// Angle in degrees between the line of a Cartesian vector x and that of y (0..90).
double lineAngle(const std::array<double, 3>& x, const std::array<double, 3>& y) {
  const std::array<double, 3> c{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                                x[0] * y[1] - x[1] * y[0]};
  const double cross = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  const double dot = std::abs(x[0] * y[0] + x[1] * y[1] + x[2] * y[2]);
  // The arc tangent keeps its precision near zero. At 1e-6 degree the cosine differs from 1 by
  // about 1.5e-16, too little for an arc cosine in double precision. The absolute value of the dot
  // product makes opposite vectors count as the same line.
  return std::atan2(cross, dot) * 180.0 / test::DPI;
}

// Sum of the columns of m weighted by the indices, so m must hold its basis vectors as columns.
std::array<double, 3> cartesian(const DMat3& m, const Triple& t) {
  std::array<double, 3> r{};
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) r[i - 1] += m[at(i, k)] * t[k - 1];
  return r;
}

// The cell function fills p with a, b, c, alpha, beta, gamma, the order in which basisOf takes
// them.
struct Family {
  int hc;
  // Cell (Angstrom, degrees) of the family from six uniform numbers in [0, 1).
  void (*cell)(const double* u, double* p);
};

TEST(Symnorm, ResultIsPerpendicularForRandomCellsOfTheFamily) {
  const Family families[] = {
      {9, [](const double* u, double* p) {
         p[0] = 3 + 8 * u[0], p[1] = 3 + 8 * u[1], p[2] = 3 + 8 * u[2];
         // The free angle starts at 91, away from 90, so that a pair perpendicular only in a
         // right-angled cell shows up as an error. Here b is the axis perpendicular to the other
         // two.
         p[3] = 90, p[4] = 91 + 29 * u[3], p[5] = 90;
       }},
      {10, [](const double* u, double* p) {
         p[0] = 3 + 8 * u[0], p[1] = 3 + 8 * u[1], p[2] = 3 + 8 * u[2];
         // Gamma is free, which makes c the axis perpendicular to the other two.
         p[3] = 90, p[4] = 90, p[5] = 91 + 29 * u[3];
       }},
      {11, [](const double* u, double* p) {
         p[0] = 3 + 8 * u[0], p[1] = 3 + 8 * u[1], p[2] = 3 + 8 * u[2];
         // Alpha is free, which makes a the axis perpendicular to the other two.
         p[3] = 91 + 29 * u[3], p[4] = 90, p[5] = 90;
       }},
      {16, [](const double* u, double* p) {
         p[0] = 3 + 8 * u[0], p[1] = 3 + 8 * u[1], p[2] = 3 + 8 * u[2];
         p[3] = p[4] = p[5] = 90;
       }},
      {24, [](const double* u, double* p) {
         // One draw sets both a and b, so they are exactly equal; c has its own draw, so c/a
         // varies.
         p[0] = p[1] = 3 + 8 * u[0], p[2] = 3 + 8 * u[2];
         p[3] = p[4] = p[5] = 90;
       }},
      {37, [](const double* u, double* p) {
         p[0] = p[1] = 3 + 8 * u[0], p[2] = 3 + 12 * u[2];
         p[3] = p[4] = 90, p[5] = 120;
       }},
      {48, [](const double* u, double* p) {
         p[0] = p[1] = 3 + 8 * u[0], p[2] = 3 + 12 * u[2];
         p[3] = p[4] = 90, p[5] = 120;
       }},
      {38, [](const double* u, double* p) {
         p[0] = p[1] = p[2] = 3 + 8 * u[0];
         // The common angle stays between 40 and 110 degrees, below the 120 at which three equal
         // axes become coplanar and the basis loses its inverse.
         p[3] = p[4] = p[5] = 40 + 70 * u[3];
       }},
      {53, [](const double* u, double* p) {
         p[0] = p[1] = p[2] = 3 + 8 * u[0];
         p[3] = p[4] = p[5] = 90;
       }},
  };
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> idx(-4, 4);
  for (const Family& f : families) {
    int hits = 0;
    for (int n = 0; n < 200; ++n) {
      double u[6], p[6];
      for (double& x : u) x = unit(rng);
      f.cell(u, p);
      const DMat3 basis = test::basisOf(p[0], p[1], p[2], p[3], p[4], p[5]);
      const DMat3 inv = dinverse(basis);
      DMat3 recip{};  // rows of the inverse: the reciprocal basis vectors as columns
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) recip[at(i, j)] = inv[at(j, i)];
      for (int e = 0; e < 40; ++e) {
        // Half of the elements drawn from the shapes the rules cover, half at random.
        Triple t{idx(rng), idx(rng), idx(rng)};
        // These shape rules run in order and a later one replaces an earlier one: e = 5 first gets
        // a zero third index and then becomes an axis, and for 38 e = 7 first gets a zero sum and
        // then three equal indices.
        if (e % 4 == 1) t[2] = 0;
        if (e % 4 == 2) t = {0, 0, idx(rng)};
        if (e % 4 == 3 && f.hc == 38) t[2] = -t[0] - t[1];
        if (e % 8 == 7) t = {t[0], t[0], t[0]};
        // The five values of e that arrive here are 5, 13, 21, 29 and 37, giving (0 0 1), (0 1 0),
        // (1 0 0), (0 0 1) and (0 1 0), so each axis is tried for every cell.
        if (e % 8 == 5) t = e % 3 == 0 ? Triple{1, 0, 0} : (e % 3 == 1 ? Triple{0, 1, 0} : Triple{0, 0, 1});
        if (t == Triple{0, 0, 0}) continue;
        for (bool isPlane : {true, false}) {
          Triple o{0, 0, 0};
          SYMNORM(f.hc, t, o, isPlane);
          // Zeros mean that no rule covers the element, which is no error here; only elements that
          // were written are measured.
          if (o == Triple{0, 0, 0}) continue;
          ++hits;
          // Of t and o one is always a direction and the other a plane. The direction is expanded
          // in the cell axes and the plane in the reciprocal ones, where (h k l) gives the plane's
          // normal; the two vectors must then be parallel.
          const auto direction = cartesian(basis, isPlane ? o : t);
          const auto normal = cartesian(recip, isPlane ? t : o);
          EXPECT_LT(lineAngle(direction, normal), 1e-6)
              << "HC " << f.hc << " (" << t[0] << ' ' << t[1] << ' ' << t[2] << ") -> ("
              << o[0] << ' ' << o[1] << ' ' << o[2] << ") plane " << isPlane;
        }
      }
    }
    // Without this count the test would pass if nothing were ever written.
    EXPECT_GT(hits, 100) << "HC " << f.hc;
  }
}

}  // namespace
}  // namespace dravo
