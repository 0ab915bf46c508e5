// Helpers shared by the geometry tests: metrics built from cell parameters, a report stream
// held in memory, double-precision reference arithmetic.
#pragma once

#include <array>
#include <cmath>
#include <random>
#include <sstream>

#include "lattice/lattice.h"
#include "output/fortran_format.h"

namespace dravo::test {

// Console and report held in memory.
struct MemoryOutput {
  std::ostringstream console, report;
  Output out{console, &report};
};

// Metric tensor of a cell (Angstrom, degrees) in single precision, as the cell report forms it
// (cosines below 1.0E-6 in magnitude are exactly 0, so right angles give zero elements).
inline Mat3 metricOf(float a, float b, float c, float alpha, float beta, float gamma) {
  const float k = 1.0f / RADDEG;
  auto cut = [](float x) { return std::abs(x) < 1.0e-6f ? 0.0f : x; };
  const float ca = cut(std::cos(alpha * k)), cb = cut(std::cos(beta * k)),
              cg = cut(std::cos(gamma * k));
  const float g12 = a * b * cg, g13 = a * c * cb, g23 = b * c * ca;
  return {a * a, g12, g13, g12, b * b, g23, g13, g23, c * c};
}

using DMat3 = std::array<double, 9>;  // column by column, like Mat3

inline constexpr double DPI = 3.14159265358979323846;

// Cartesian basis (columns a, b, c) of a cell given in Angstrom and degrees, in double.
inline DMat3 basisOf(double a, double b, double c, double alpha, double beta, double gamma) {
  const double k = DPI / 180.0;
  const double ca = std::cos(alpha * k), cb = std::cos(beta * k), cg = std::cos(gamma * k),
               sg = std::sin(gamma * k);
  const double cx = c * cb, cy = c * (ca - cb * cg) / sg;
  const double cz = std::sqrt(c * c - cx * cx - cy * cy);
  return {a, 0, 0, b * cg, b * sg, 0, cx, cy, cz};
}

inline DMat3 dmul(const DMat3& x, const DMat3& y) {
  DMat3 r{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 3; ++k) r[at(i, j)] += x[at(i, k)] * y[at(k, j)];
  return r;
}

inline double ddet(const DMat3& m) {
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
         m[6] * (m[1] * m[5] - m[4] * m[2]);
}

inline DMat3 toDouble(const Mat3& m) {
  DMat3 r{};
  for (int i = 0; i < 9; ++i) r[i] = m[i];
  return r;
}

}  // namespace dravo::test
