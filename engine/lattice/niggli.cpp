// Niggli reduction of a cell given by its metric tensor, with the algorithm of Krivy and Gruber,
// Acta Cryst. A32 (1976) 297-298, steps A1 to A8 with an absolute tolerance EPSN.
#include "lattice/lattice.h"

#include <cmath>
#include <utility>

namespace dravo {

namespace {

constexpr float EPSN = 0.01f;  // square Angstrom, on A, B, C and the doubled scalar products
// Step limit of the reduction loop. A generic cell is reduced in a few dozen passes, but on a
// cell that lies on a boundary of the conditions (the primitive cell of a body-centred cubic
// lattice has A + B + xi + eta + zeta = 0) rounding noise decides the strict tests of A3/A4 and
// A8, and the tolerance EPSN lets A8 apply back and forth without end. Past the limit the cell
// is taken as it stands after the last pass.
constexpr int MAXPASSES = 1000;

float sign(float x) { return x / std::abs(x); }

// The Krivy-Gruber parameters: A = a.a, B = b.b, C = c.c, xi = 2 b.c, eta = 2 a.c, zeta = 2 a.b.
struct KG {
  float A, B, C, xi, eta, zeta;
};

// Step A5, A6 or A7 for the doubled scalar product x against the length L: applies it and
// returns true when its condition holds (the products in this order for the printed digits).
bool reduceProduct(float& x, float L, float& M, float& y, float z) {
  if (!(std::abs(x) - L > EPSN || (std::abs(x - L) < EPSN && 2.0f * y < z) ||
        (std::abs(x + L) < EPSN && z < 0.0f)))
    return false;
  const float s = sign(x);
  M = (M + L) - s * x;
  y = y - s * z;
  x = x - 2.0f * s * L;
  return true;
}

// Steps A1 to A8 once, from A1. Returns true when a step changed the cell and the reduction
// goes back to A1, false when A8 found nothing to do.
bool reductionPass(KG& p) {
  float &A = p.A, &B = p.B, &C = p.C, &xi = p.xi, &eta = p.eta, &zeta = p.zeta;
  // A1 (no return to A1 after it).
  if (A - B > EPSN || (std::abs(A - B) < EPSN && std::abs(eta) < std::abs(xi))) {
    std::swap(A, B);
    std::swap(xi, eta);
  }
  // A2.
  if (B - C > EPSN || (std::abs(B - C) < EPSN && std::abs(zeta) < std::abs(eta))) {
    std::swap(B, C);
    std::swap(eta, zeta);
    return true;
  }
  // A3/A4: the product is formed as (eta zeta) xi.
  if (eta * zeta * xi > 0.0f) {
    xi = std::abs(xi);
    eta = std::abs(eta);
    zeta = std::abs(zeta);
  } else {
    xi = -std::abs(xi);
    eta = -std::abs(eta);
    zeta = -std::abs(zeta);
  }
  // A5 to A7: a doubled scalar product x larger than the squared length L of one of its two
  // axes (or on that boundary, where the products y and z decide) is brought within L, which
  // corrects the squared length M of its other axis and the product y.
  if (reduceProduct(xi, B, C, eta, zeta)) return true;   // A5
  if (reduceProduct(eta, A, C, xi, zeta)) return true;   // A6
  if (reduceProduct(zeta, A, B, xi, eta)) return true;   // A7
  // A8.
  const float S = ((B + A) + zeta) + (xi + eta);
  if (S < 0.0f || (S < EPSN && 2.0f * (eta + A) + zeta > 0.0f)) {
    C = (((B + A) + C) + zeta) + (xi + eta);
    xi = (xi + zeta) + 2.0f * B;
    eta = (eta + zeta) + 2.0f * A;
    return true;
  }
  return false;
}

}  // namespace

NiggliCell NIGGLI(TwinCell& cell, float tolang, float tollin) {
  Mat3& g = cell.g;
  // Step 1: starting parameters, the products in this order for the printed digits.
  const float a = std::sqrt(g[at(1, 1)]), b = std::sqrt(g[at(2, 2)]), c = std::sqrt(g[at(3, 3)]);
  const float alpha = std::acos(g[at(2, 3)] * (1.0f / c) * (1.0f / b));
  const float beta = std::acos(g[at(1, 3)] * (1.0f / c) * (1.0f / a));
  const float gamma = std::acos(g[at(1, 2)] * (1.0f / b) * (1.0f / a));
  KG p{g[at(1, 1)], g[at(2, 2)], g[at(3, 3)], 2.0f * std::cos(alpha) * (c * b),
       std::cos(beta) * (c * (2.0f * a)), std::cos(gamma) * ((2.0f * a) * b)};

  // Step 2: the reduction loop, bounded by MAXPASSES passes.
  int passes = 0;
  while (passes < MAXPASSES && reductionPass(p)) ++passes;

  // Step 3: the reduced cell, lengths in Angstrom and angles in radians.
  const float ra = std::sqrt(p.A), rb = std::sqrt(p.B), rc = std::sqrt(p.C);
  const float ralpha = std::acos(p.xi * (1.0f / rb) * ((1.0f / rc) * 0.5f));
  const float rbeta = std::acos(p.eta * ((1.0f / rc) * ((1.0f / ra) * 0.5f)));
  const float rgamma = std::acos(p.zeta * ((1.0f / ra) * 0.5f) * (1.0f / rb));
  const float alphaDeg = ralpha * RADDEG, betaDeg = rbeta * RADDEG, gammaDeg = rgamma * RADDEG;

  // Step 4: the reduced cell is reported every time (by the caller's report).
  NiggliCell reduced{ra, rb, rc, alphaDeg, betaDeg, gammaDeg, 0};

  // Step 5: the metric of the reduced cell replaces G.
  const float g12 = ra * rb * std::cos(rgamma);
  const float g13 = ra * rc * std::cos(rbeta);
  const float g23 = rb * rc * std::cos(ralpha);
  g = {ra * ra, g12, g13, g12, rb * rb, g23, g13, g23, rc * rc};

  // Step 6: metric symmetry of the reduced cell, lengths within TOLLIN, no hexagonal flag.
  reduced.code = CELLSYM(ra, rb, rc, alphaDeg, betaDeg, gammaDeg, tolang, tollin, false).code;
  return reduced;
}

}  // namespace dravo
