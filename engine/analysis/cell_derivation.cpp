// Cell derivation: direct and reciprocal metric tensors, volumes and parameters of the input
// cell and of its primitive cell, and the metric symmetry code of the input cell (the cell
// report prints them).
#include <cmath>

#include "analysis/stages.h"
#include "lattice/lattice.h"

namespace dravo {

namespace {

// Degrees to radians, as the cell report converts (k = 1 / RADDEG).
const float kDegToRad = 1.0f / RADDEG;

// cos and sin of an angle in degrees; values below 1e-6 in magnitude become exactly 0 so that
// right angles give exact zeros in the metric.
float cutCos(float deg) {
  const float v = std::cos(deg * kDegToRad);
  return std::abs(v) < 1.0e-6f ? 0.f : v;
}
float cutSin(float deg) {
  const float v = std::sin(deg * kDegToRad);
  return std::abs(v) < 1.0e-6f ? 0.f : v;
}

// Metric from lengths and the cosines of alpha, beta, gamma (step 3 of the cell report).
Mat3 metricFrom(float a, float b, float c, float cosa, float cosb, float cosg) {
  Mat3 g{};
  g[at(1, 1)] = a * a;
  g[at(2, 2)] = b * b;
  g[at(3, 3)] = c * c;
  g[at(1, 2)] = g[at(2, 1)] = a * b * cosg;
  g[at(1, 3)] = g[at(3, 1)] = a * c * cosb;
  g[at(2, 3)] = g[at(3, 2)] = b * c * cosa;
  return g;
}

ReciprocalCell reciprocalOf(const CellParams& p) {
  ReciprocalCell r;
  r.a = p.b * p.c * p.sina / p.vol;
  r.b = p.a * p.c * p.sinb / p.vol;
  r.c = p.a * p.b * p.sing / p.vol;
  const float cosa = (p.cosb * p.cosg - p.cosa) / (p.sinb * p.sing);
  const float cosb = (p.cosg * p.cosa - p.cosb) / (p.sing * p.sina);
  const float cosg = (p.cosa * p.cosb - p.cosg) / (p.sina * p.sinb);
  r.alpha = std::acos(cosa) * RADDEG;
  r.beta = std::acos(cosb) * RADDEG;
  r.gamma = std::acos(cosg) * RADDEG;
  r.g = metricFrom(r.a, r.b, r.c, cosa, cosb, cosg);
  r.vol = std::sqrt(DET3(r.g));
  return r;
}

CellDerivation derive(float a, float b, float c, float alpha, float beta, float gamma, int latt) {
  CellDerivation d{};
  CellMetrics& cell = d.m;

  // Steps 2 to 4: input cell.
  CellParams conv{a,           b,          c,          cutCos(alpha), cutCos(beta),
                  cutCos(gamma), cutSin(alpha), cutSin(beta), cutSin(gamma), 0.f};
  cell.gconv = metricFrom(conv.a, conv.b, conv.c, conv.cosa, conv.cosb, conv.cosg);
  cell.vconv = std::sqrt(DET3(cell.gconv));
  conv.vol = cell.vconv;

  // Steps 6 to 9: primitive cell.
  const LatticeType& lt = latticeType(latt);
  for (int i = 0; i < 9; ++i) cell.tprim[i] = lt.c2pfact * static_cast<float>(lt.conv2prim[i]);
  cell.gprim = METTRAN(cell.gconv, cell.tprim);
  const Mat3& gp = cell.gprim;
  auto length = [](float g) { return g == 0.f ? 0.f : std::sqrt(g); };
  CellParams& prim = d.prim;
  prim.a = length(gp[at(1, 1)]);
  prim.b = length(gp[at(2, 2)]);
  prim.c = length(gp[at(3, 3)]);
  prim.cosa = gp[at(2, 3)] / (prim.b * prim.c);
  prim.cosb = gp[at(1, 3)] / (prim.a * prim.c);
  prim.cosg = gp[at(1, 2)] / (prim.a * prim.b);
  d.alphaP = std::acos(prim.cosa) * RADDEG;
  d.betaP = std::acos(prim.cosb) * RADDEG;
  d.gammaP = std::acos(prim.cosg) * RADDEG;
  // The sines come again from the angles in degrees, without the 1e-6 cut-off.
  prim.sina = std::sin(d.alphaP * kDegToRad);
  prim.sinb = std::sin(d.betaP * kDegToRad);
  prim.sing = std::sin(d.gammaP * kDegToRad);
  prim.vol = std::sqrt(DET3(gp));

  // Steps 10 to 13: reciprocal cells.
  d.rconv = reciprocalOf(conv);
  d.rprim = reciprocalOf(prim);
  cell.grconv = d.rconv.g;
  cell.grprim = d.rprim.g;
  return d;
}

}  // namespace

Mat3 directMetric(float a, float b, float c, float alpha, float beta, float gamma) {
  return metricFrom(a, b, c, cutCos(alpha), cutCos(beta), cutCos(gamma));
}

CellMetrics cellMetrics(float a, float b, float c, float alpha, float beta, float gamma,
                        int latt) {
  return derive(a, b, c, alpha, beta, gamma, latt).m;
}

CellDerivation deriveCell(const RunParams& run) {
  // Step 1: metric symmetry of the input cell (exact lengths, angles within EPS degrees).
  const int insym =
      CELLSYM(run.a, run.b, run.c, run.alpha, run.beta, run.gamma, EPS, 0.f, run.rhomb).code;
  // Step 5 (a cell in rhombohedral axes is already primitive) is in run.latt.
  CellDerivation d = derive(run.a, run.b, run.c, run.alpha, run.beta, run.gamma, run.latt);
  d.m.insym = insym;
  d.m.latt = run.latt;
  return d;
}

}  // namespace dravo
