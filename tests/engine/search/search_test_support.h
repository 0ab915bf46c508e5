// Test cells built by hand: direct metric from the cell parameters, reciprocal metric by
// inversion, both in double precision (kept for independent recomputation) and as the
// single-precision metrics the engine works with. Primitive lattices only: gprim = gconv.
#pragma once

#include <array>
#include <cmath>
#include <sstream>

#include "core/types.h"
#include "output/fortran_format.h"

namespace dravo::test {

using DMat3 = std::array<double, 9>;  // column by column, like Mat3

struct TestCell {
  DMat3 g{}, gr{};     // double precision
  CellMetrics metrics;  // single precision, primitive lattice
};

inline DMat3 inverse(const DMat3& m) {
  auto e = [&](int i, int j) { return m[static_cast<std::size_t>(at(i, j))]; };
  const double det = e(1, 1) * (e(2, 2) * e(3, 3) - e(2, 3) * e(3, 2)) -
                     e(1, 2) * (e(2, 1) * e(3, 3) - e(2, 3) * e(3, 1)) +
                     e(1, 3) * (e(2, 1) * e(3, 2) - e(2, 2) * e(3, 1));
  DMat3 inv{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      // cofactor of (j, i)
      int r[2], c[2], nr = 0, nc = 0;
      for (int k = 1; k <= 3; ++k) {
        if (k != j) r[nr++] = k;
        if (k != i) c[nc++] = k;
      }
      const double minor = e(r[0], c[0]) * e(r[1], c[1]) - e(r[0], c[1]) * e(r[1], c[0]);
      inv[static_cast<std::size_t>(at(i, j))] = ((i + j) % 2 == 0 ? 1.0 : -1.0) * minor / det;
    }
  return inv;
}

inline Mat3 toFloat(const DMat3& m) {
  Mat3 f{};
  for (std::size_t k = 0; k < 9; ++k) f[k] = static_cast<float>(m[k]);
  return f;
}

inline DMat3 directMetric(double a, double b, double c, double alphaDeg, double betaDeg,
                          double gammaDeg) {
  const double rad = 3.14159265358979323846 / 180.0;
  const double ca = std::cos(alphaDeg * rad), cb = std::cos(betaDeg * rad),
               cg = std::cos(gammaDeg * rad);
  return {a * a,      a * b * cg, a * c * cb,  // column 1
          a * b * cg, b * b,      b * c * ca,  // column 2
          a * c * cb, b * c * ca, c * c};      // column 3
}

inline TestCell cellFromMetric(const DMat3& g) {
  TestCell t;
  t.g = g;
  t.gr = inverse(g);
  t.metrics.gconv = t.metrics.gprim = toFloat(t.g);
  t.metrics.grconv = t.metrics.grprim = toFloat(t.gr);
  return t;
}

inline TestCell makeCell(double a, double b, double c, double alpha, double beta, double gamma) {
  return cellFromMetric(directMetric(a, b, c, alpha, beta, gamma));
}

inline double quad(const DMat3& m, const std::array<double, 3>& x, const std::array<double, 3>& y) {
  double s = 0;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      s += x[static_cast<std::size_t>(i - 1)] * m[static_cast<std::size_t>(at(i, j))] *
           y[static_cast<std::size_t>(j - 1)];
  return s;
}

// Angle in degrees between the direction d and the normal of the plane p, folded to 0..90.
inline double obliquityDeg(const TestCell& cell, const Triple& p, const Triple& d) {
  const std::array<double, 3> pd{double(p[0]), double(p[1]), double(p[2])};
  const std::array<double, 3> dd{double(d[0]), double(d[1]), double(d[2])};
  const double x = std::abs(pd[0] * dd[0] + pd[1] * dd[1] + pd[2] * dd[2]);
  double cosine = x / std::sqrt(quad(cell.g, dd, dd) * quad(cell.gr, pd, pd));
  if (cosine > 1.0) cosine = 1.0;
  return std::acos(cosine) * 180.0 / 3.14159265358979323846;
}

// An Output writing into strings.
struct CapturedOutput {
  std::ostringstream console, report;
  Output out{console, &report};
};

}  // namespace dravo::test
