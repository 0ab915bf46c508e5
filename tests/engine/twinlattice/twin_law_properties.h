// Checks of a twin operation given as integers over a denominator, made with their own exact
// integer and double-precision arithmetic (no engine routine): involution, the fixed and
// reversed elements, the metric, integrality in a primitive basis, the twin lattice mapped onto
// itself. Shared by the unit tests of the operation and the end-to-end tests of its output.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace dravo::test {

using IRows = std::array<std::array<std::int64_t, 3>, 3>;  // by rows
using DRows = std::array<std::array<double, 3>, 3>;        // by rows
using IVec = std::array<std::int64_t, 3>;

// M = n / d.
struct RationalOperation {
  IRows n{};
  std::int64_t d = 1;
};

inline IRows imul(const IRows& x, const IRows& y) {
  IRows r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += x[i][k] * y[k][j];
  return r;
}

inline IRows itranspose(const IRows& x) {
  IRows r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[j][i] = x[i][j];
  return r;
}

inline IVec iapply(const IRows& m, const IVec& v) {
  IVec r{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] += m[i][k] * v[k];
  return r;
}

inline std::int64_t idet(const IRows& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// M M = I, exactly: n n = d^2 I.
inline bool isInvolution(const RationalOperation& m) {
  const IRows sq = imul(m.n, m.n);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (sq[i][j] != (i == j ? m.d * m.d : 0)) return false;
  return true;
}

// M v = s v exactly (s = +1 or -1).
inline bool mapsTo(const RationalOperation& m, const IVec& v, int s) {
  const IVec r = iapply(m.n, v);
  for (int i = 0; i < 3; ++i)
    if (r[i] != s * m.d * v[i]) return false;
  return true;
}

inline IVec cross(const IVec& a, const IVec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Lattice vectors of the plane (hkl): h x e1, h x e2, h x e3 (two of them independent).
inline std::vector<IVec> meshVectors(const IVec& hkl) {
  std::vector<IVec> out;
  for (int k = 0; k < 3; ++k) {
    IVec e{};
    e[k] = 1;
    const IVec t = cross(hkl, e);
    if (t != IVec{0, 0, 0}) out.push_back(t);
  }
  return out;
}

// Direct metric tensor of a cell (Angstrom, degrees), in double.
inline DRows metricOf(double a, double b, double c, double alpha, double beta, double gamma) {
  const double k = 3.14159265358979323846 / 180.0;
  const double ca = std::cos(alpha * k), cb = std::cos(beta * k), cg = std::cos(gamma * k);
  return {{{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca},
           {a * c * cb, b * c * ca, c * c}}};
}

inline DRows dinverse(const DRows& m) {
  DRows r{};
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
    }
  return r;
}

// Angle between the direction [uvw] and the normal of (hkl), folded into 0..90 degrees.
inline double obliquityDegrees(const DRows& g, const IVec& hkl, const IVec& uvw) {
  const DRows gr = dinverse(g);
  double uu = 0, hh = 0, hu = 0;
  for (int i = 0; i < 3; ++i) {
    hu += static_cast<double>(hkl[i] * uvw[i]);
    for (int j = 0; j < 3; ++j) {
      uu += static_cast<double>(uvw[i]) * g[i][j] * static_cast<double>(uvw[j]);
      hh += static_cast<double>(hkl[i]) * gr[i][j] * static_cast<double>(hkl[j]);
    }
  }
  const double c = std::min(1.0, std::abs(hu) / std::sqrt(uu * hh));
  return std::acos(c) * 180.0 / 3.14159265358979323846;
}

// Largest |(M^T G M - G)_ij| relative to the largest |G_ij|.
inline double metricDeviation(const RationalOperation& m, const DRows& g) {
  double worst = 0, scale = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l)
          s += static_cast<double>(m.n[k][i]) * g[k][l] * static_cast<double>(m.n[l][j]);
      s /= static_cast<double>(m.d) * static_cast<double>(m.d);
      worst = std::max(worst, std::abs(s - g[i][j]));
      scale = std::max(scale, std::abs(g[i][j]));
    }
  return worst / scale;
}

// P^-1 M P integral, P = toPrimitive / k (columns: primitive vectors in conventional
// components), P^-1 = toConventional (integral).
inline bool integralInPrimitiveBasis(const RationalOperation& m, const IRows& toPrimitive,
                                     std::int64_t k, const IRows& toConventional) {
  const IRows r = imul(imul(toConventional, m.n), toPrimitive);
  for (const auto& row : r)
    for (std::int64_t x : row)
      if (x % (m.d * k) != 0) return false;
  return true;
}

// Centring vectors of a cell letter, in fractions of the cell.
inline std::vector<std::array<double, 3>> centringVectors(char letter) {
  switch (letter) {
    case 'A': return {{0, 0.5, 0.5}};
    case 'B': return {{0.5, 0, 0.5}};
    case 'C': return {{0.5, 0.5, 0}};
    case 'I': return {{0.5, 0.5, 0.5}};
    case 'F': return {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
    default: return {};
  }
}

// Whether fractional coordinates x are a lattice point of a cell with that letter.
inline bool isLatticePoint(const std::array<double, 3>& x, char letter, double tol = 1e-6) {
  auto frac = [](double v) { return v - std::floor(v + 0.5); };  // in -0.5..0.5
  bool origin = true;
  for (double v : x) origin = origin && std::abs(frac(v)) < tol;
  if (origin) return true;
  for (const auto& c : centringVectors(letter)) {
    bool hit = true;
    for (int i = 0; i < 3; ++i) hit = hit && std::abs(frac(x[i] - c[i])) < tol;
    if (hit) return true;
  }
  return false;
}

// M maps the lattice of the cell t (columns: cell vectors in conventional components) with
// centring `letter` into itself: every cell vector and centring vector goes to a lattice point
// of that cell. Being its own inverse, M then maps the lattice onto itself.
inline bool mapsLatticeOntoItself(const RationalOperation& m, const DRows& t, char letter,
                                  std::string* why = nullptr) {
  DRows mt{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        mt[i][j] += static_cast<double>(m.n[i][k]) / static_cast<double>(m.d) * t[k][j];
  const DRows ti = dinverse(t);
  DRows r{};  // t^-1 M t: the operation in the coordinates of the cell
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += ti[i][k] * mt[k][j];
  std::vector<std::array<double, 3>> points = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const auto& c : centringVectors(letter)) points.push_back(c);
  for (const auto& p : points) {
    std::array<double, 3> image{};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) image[i] += r[i][k] * p[k];
    if (!isLatticePoint(image, letter)) {
      if (why)
        *why = "(" + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
               std::to_string(p[2]) + ") goes to (" + std::to_string(image[0]) + " " +
               std::to_string(image[1]) + " " + std::to_string(image[2]) + ")";
      return false;
    }
  }
  return true;
}

}  // namespace dravo::test
