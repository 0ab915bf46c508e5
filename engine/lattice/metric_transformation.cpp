// Metric transformation by a change of basis (METTRAN) and the cell parameters of the
// twin-lattice cell from its metric tensor (LATANAL).
#include "lattice/lattice.h"

#include <cmath>

namespace dravo {

Mat3 METTRAN(const Mat3& g, const Mat3& t) {
  // Step 1: P = G T; step 2: G' = T' P. Every sum runs over k = 1, 2, 3 in that order. The
  // result is returned by value, so the caller may assign it over g.
  Mat3 p{}, gn{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      p[at(i, j)] = g[at(i, 1)] * t[at(1, j)] + g[at(i, 2)] * t[at(2, j)] + g[at(i, 3)] * t[at(3, j)];
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      gn[at(i, j)] = t[at(1, i)] * p[at(1, j)] + t[at(2, i)] * p[at(2, j)] + t[at(3, i)] * p[at(3, j)];
  return gn;
}

void LATANAL(TwinCell& cell) {
  const Mat3& g = cell.g;
  // Step 1: lengths in Angstrom; a zero diagonal element gives a zero length.
  const float a = g[at(1, 1)] == 0.0f ? 0.0f : std::sqrt(g[at(1, 1)]);
  const float b = g[at(2, 2)] == 0.0f ? 0.0f : std::sqrt(g[at(2, 2)]);
  const float c = g[at(3, 3)] == 0.0f ? 0.0f : std::sqrt(g[at(3, 3)]);
  // Step 2: angles in radians; the products are kept in this order for the printed digits.
  const float alpha = std::acos(g[at(2, 3)] * (1.0f / b) * (1.0f / c));
  const float beta = std::acos(g[at(1, 3)] * (1.0f / a) * (1.0f / c));
  const float gamma = std::acos(g[at(1, 2)] * (1.0f / a) * (1.0f / b));
  // Step 3.
  cell.a = a;
  cell.b = b;
  cell.c = c;
  cell.alpha = alpha;
  cell.beta = beta;
  cell.gamma = gamma;
}

}  // namespace dravo
