// Test set-up for FINAL: the state the result report hands over for one pair, the cell-report
// metric of the input cell, and an independent double-precision check of the printed results.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lattice/lattice.h"
#include "output/report.h"
#include "twinlattice/twinlattice.h"

namespace dravo::test {

// Input cell (Angstrom, degrees) and the run values FINAL reads.
struct Crystal {
  float a, b, c, alpha, beta, gamma;
  int latt = 1;
  int ikind = 0;
  float tollin = 0.5f;
  bool rhomb = false;
  int holg = 16;  // HOLO(IGROUP)
};

// One pair as FINAL receives it: directions in TRANSIDX mode-4 form (conventional components
// divided by C2PFACT), the plane in conventional indices.
struct PairInput {
  Triple hkl, d1, uvw, d2;
  char letter = 'P';
  int holot = 0;  // CELLSYM code of the idealised twin lattice
  float obl = 0.0f;
  int nidx = 1;
  bool flag = false;
};

struct FinalResult {
  std::string report;
  std::string console;
  Mat3 cum{};
  int holot = 0;
  int mult = 0;
  char letter = ' ';
  TwinCell tw;
};

// Direct metric of the input cell as the cell report builds it: cosines below 1e-6 in
// magnitude are exactly 0.
inline Mat3 cellMetric(const Crystal& x) {
  const float k = 1.0f / RADDEG;
  auto cut = [](float v) { return std::abs(v) < 1.0e-6f ? 0.0f : v; };
  const float ca = cut(std::cos(x.alpha * k)), cb = cut(std::cos(x.beta * k)),
              cg = cut(std::cos(x.gamma * k));
  Mat3 g{};
  g[at(1, 1)] = x.a * x.a;
  g[at(2, 2)] = x.b * x.b;
  g[at(3, 3)] = x.c * x.c;
  g[at(1, 2)] = g[at(2, 1)] = x.a * x.b * cg;
  g[at(1, 3)] = g[at(3, 1)] = x.a * x.c * cb;
  g[at(2, 3)] = g[at(3, 2)] = x.b * x.c * ca;
  return g;
}

inline FinalResult runFinal(const Crystal& x, const PairInput& p, const Mat3* metric = nullptr) {
  RunParams run;
  run.latt = x.latt;
  run.kind = elementKindOf(x.ikind);
  run.tollin = x.tollin;
  run.rhomb = x.rhomb;
  CellMetrics cell;
  cell.gconv = metric ? *metric : cellMetric(x);
  cell.insym = CELLSYM(x.a, x.b, x.c, x.alpha, x.beta, x.gamma, EPS, 0.0f, x.rhomb).code;
  InPlane inplane{{p.d1, p.d2}};
  std::ostringstream con, rep;
  Output out(con, &rep);
  const FinalContext ctx{run, cell, inplane};
  FinalResult r;
  const FinalAnalysis a = FINAL(ctx, cell.gconv, p.obl, x.holg, p.holot, p.nidx, p.hkl, p.uvw,
                                p.flag, p.letter, x.rhomb);
  writeFinalAnalysis(a, run.tollin, out);  // the lines the report prints for it
  r.cum = a.transformation;
  r.holot = a.holot;
  r.letter = a.letter;
  // Lattice points per cell of the final letter.
  r.mult = a.letter == 'F' ? 4 : (a.letter == 'A' || a.letter == 'B' || a.letter == 'C' || a.letter == 'I') ? 2 : 1;
  r.report = rep.str();
  r.console = con.str();
  r.tw.g = a.metric;
  r.tw.holotw = a.cellCode;
  return r;
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Index of the first line at or after `from` that starts with `prefix`, or -1.
inline int findLine(const std::vector<std::string>& v, const std::string& prefix, int from = 0) {
  for (int i = from; i < static_cast<int>(v.size()); ++i)
    if (v[i].compare(0, prefix.size(), prefix) == 0) return i;
  return -1;
}

// The six printed parameters of a cell line "Parameters: a = ... gamma = ...".
inline std::array<double, 6> parseCellLine(const std::string& l) {
  std::array<double, 6> p{};
  const int n = std::sscanf(l.c_str(), "  Parameters: a = %lf b = %lf c = %lf alpha = %lf beta = %lf gamma = %lf",
                            &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]);
  EXPECT_EQ(n, 6) << l;
  return p;
}

// Independent check of the printed final block: with the printed transformation matrix (its
// entries are multiples of 1/12), the cell recomputed in double precision from the exact input
// cell must be the printed final cell, and the printed metric tensor and volume must be its own.
inline void checkPrintedCellAgainstMatrix(const Crystal& x, const std::string& report) {
  const std::vector<std::string> v = lines(report);
  const int fin = findLine(v, "  * Twin lattice after final transformation (if any)");
  ASSERT_GE(fin, 0) << report;
  const int par = findLine(v, "  Parameters:", fin);
  const int mat = findLine(v, "  Transformation matrix", fin);
  ASSERT_GE(par, 0);
  ASSERT_GE(mat, 0);
  const std::array<double, 6> printed = parseCellLine(v[par]);
  double t[3][3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(std::sscanf(v[mat + 1 + i].c_str(), "%lf %lf %lf", &t[i][0], &t[i][1], &t[i][2]), 3);
    for (double& e : t[i]) {
      const double snapped = std::round(e * 12.0) / 12.0;
      EXPECT_NEAR(e, snapped, 6e-5) << "matrix entry not a multiple of 1/12";
      e = snapped;
    }
  }
  const double k = std::acos(-1.0) / 180.0;
  const double len[3] = {x.a, x.b, x.c};
  const double cs[3] = {std::cos(x.alpha * k), std::cos(x.beta * k), std::cos(x.gamma * k)};
  double g[3][3];
  for (int i = 0; i < 3; ++i) g[i][i] = len[i] * len[i];
  g[0][1] = g[1][0] = len[0] * len[1] * cs[2];
  g[0][2] = g[2][0] = len[0] * len[2] * cs[1];
  g[1][2] = g[2][1] = len[1] * len[2] * cs[0];
  double gt[3][3];  // T' G T
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) s += t[p][i] * g[p][q] * t[q][j];
      gt[i][j] = s;
    }
  const double na = std::sqrt(gt[0][0]), nb = std::sqrt(gt[1][1]), nc = std::sqrt(gt[2][2]);
  const double expected[6] = {na, nb, nc, std::acos(gt[1][2] / (nb * nc)) / k,
                              std::acos(gt[0][2] / (na * nc)) / k, std::acos(gt[0][1] / (na * nb)) / k};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(printed[i], expected[i], 0.002) << v[par];
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(printed[i], expected[i], 0.01) << v[par];

  // Printed metric tensor rows and the volume.
  const int met = findLine(v, "  Metric tensor", mat);
  ASSERT_GE(met, 0);
  for (int i = 0; i < 3; ++i) {
    double row[3];
    ASSERT_EQ(std::sscanf(v[met + 1 + i].c_str(), "%lf %lf %lf", &row[0], &row[1], &row[2]), 3);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(row[j], gt[i][j], 0.002 + 2e-5 * std::abs(gt[i][j]));
  }
  double vol = 0;
  ASSERT_EQ(std::sscanf(v[met + 4].c_str(), "  Volume: %lf", &vol), 1);
  const double det = gt[0][0] * (gt[1][1] * gt[2][2] - gt[1][2] * gt[2][1]) -
                     gt[0][1] * (gt[1][0] * gt[2][2] - gt[1][2] * gt[2][0]) +
                     gt[0][2] * (gt[1][0] * gt[2][1] - gt[1][1] * gt[2][0]);
  EXPECT_NEAR(vol, std::sqrt(det), 0.002 + 2e-5 * std::sqrt(det));
}

// ---- Independent check of a centring letter (double precision, no engine routine) ----

using DMat = std::array<std::array<double, 3>, 3>;  // [row][column]

inline double ddet(const DMat& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

inline DMat dinverse(const DMat& m) {
  const double d = ddet(m);
  DMat r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      r[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / d;
    }
  return r;
}

inline std::array<double, 3> dtimes(const DMat& m, const std::array<double, 3>& x) {
  std::array<double, 3> y{};
  for (int i = 0; i < 3; ++i) y[i] = m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2];
  return y;
}

inline bool nearInteger(double x) { return std::abs(x - std::round(x)) < 1e-7; }

// A lattice given by a membership test and the volume per lattice point.
struct PointLattice {
  std::function<bool(const std::array<double, 3>&)> contains;
  double covolume;
};

// The letter that the lattice makes of the cell whose vectors are the columns of `cell`: found
// by testing which of the seven half-vectors of the cell are lattice vectors and counting the
// lattice points per cell. '-' when a cell vector is no lattice vector, '?' when the points of
// the cell are no set a letter names (other positions than halves, or another set of halves).
inline char letterOfCell(const DMat& cell, const PointLattice& l) {
  for (int j = 0; j < 3; ++j)
    if (!l.contains({cell[0][j], cell[1][j], cell[2][j]})) return '-';
  const long long points = std::llround(std::abs(ddet(cell)) / l.covolume);
  unsigned halves = 0;  // bit x + 2y + 4z for the point (x, y, z) / 2
  int found = 1;
  for (int k = 1; k < 8; ++k)
    if (l.contains(dtimes(cell, {(k & 1) * 0.5, (k >> 1 & 1) * 0.5, (k >> 2 & 1) * 0.5}))) {
      halves |= 1u << k;
      ++found;
    }
  if (points != found) return '?';
  switch (halves) {
    case 0: return 'P';
    case 1u << 6: return 'A';
    case 1u << 5: return 'B';
    case 1u << 3: return 'C';
    case 1u << 7: return 'I';
    case 1u << 3 | 1u << 5 | 1u << 6: return 'F';
    default: return '?';
  }
}

// The twin lattice of a P crystal whose twin-lattice cell is `b0` (columns, crystal components):
// the crystal lattice vectors (integral) lying at half positions of b0, as the centring test of
// the twin lattice takes them.
inline PointLattice twinLatticeOf(const DMat& b0) {
  const DMat inv = dinverse(b0);
  PointLattice l;
  l.contains = [inv](const std::array<double, 3>& x) {
    if (!nearInteger(x[0]) || !nearInteger(x[1]) || !nearInteger(x[2])) return false;
    const std::array<double, 3> f = dtimes(inv, x);
    return nearInteger(2 * f[0]) && nearInteger(2 * f[1]) && nearInteger(2 * f[2]);
  };
  int n0 = 0;  // points of that lattice in the cell b0
  for (int k = 0; k < 8; ++k) {
    const std::array<double, 3> x =
        dtimes(b0, {(k & 1) * 0.5, (k >> 1 & 1) * 0.5, (k >> 2 & 1) * 0.5});
    if (nearInteger(x[0]) && nearInteger(x[1]) && nearInteger(x[2])) ++n0;
  }
  l.covolume = std::abs(ddet(b0)) / n0;
  return l;
}

// The printed transformation matrix of the final cell (entries snapped to multiples of 1/12)
// and the printed final letter.
inline bool printedFinalCell(const std::string& report, DMat& cum, char& letter) {
  const std::vector<std::string> v = lines(report);
  const int fin = findLine(v, "  * Twin lattice after final transformation (if any)");
  if (fin < 0) return false;
  const int let = findLine(v, "  Twin lattice-type: ", fin);
  const int mat = findLine(v, "  Transformation matrix", fin);
  if (let < 0 || mat < 0 || mat + 3 >= static_cast<int>(v.size())) return false;
  letter = v[let].back();
  for (int i = 0; i < 3; ++i) {
    if (std::sscanf(v[mat + 1 + i].c_str(), "%lf %lf %lf", &cum[i][0], &cum[i][1], &cum[i][2]) != 3)
      return false;
    for (double& e : cum[i]) e = std::round(e * 12.0) / 12.0;
  }
  return true;
}

}  // namespace dravo::test
