// Whether a cell with a centring letter generates the twin lattice of a pair, decided in
// integers, and the start cell of the classification for the pairs where the cell (D1, [uvw], D2)
// of the in-plane directions does not.
//
// The twin lattice of a plane (hkl) and a direction [uvw] (coprime primitive-cell indices, N =
// |hu + kv + lw|) is made of the crystal nodes x whose layer h.x is a multiple of the twin index
// n (N when N is odd, N/2 when it is even): the mesh of the plane, the row [uvw] (layer N) and,
// for an even N, the nodes of layer N/2. Its index in the crystal lattice is n.
#include <cstdlib>
#include <numeric>

#include "twinlattice/centring.h"
#include "twinlattice/twinlattice.h"

namespace dravo {

namespace {

using Column = std::array<long long, 3>;

Column wide(const Triple& t) { return {t[0], t[1], t[2]}; }

long long dot(const Column& x, const Column& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; }

// The layers of the twin lattice: the coprime plane and the twin index, 0 when the direction
// lies in the plane (no lattice of finite index).
struct Layers {
  Column h{};
  long long n = 0;
  bool holds(const Column& x) const { return n > 0 && dot(h, x) % n == 0; }
};

Layers layersOf(const Triple& hkl, const Triple& uvw) {
  Layers l;
  const long long g =
      std::gcd(std::gcd(std::llabs(hkl[0]), std::llabs(hkl[1])), std::llabs(hkl[2]));
  const long long gu =
      std::gcd(std::gcd(std::llabs(uvw[0]), std::llabs(uvw[1])), std::llabs(uvw[2]));
  if (g == 0 || gu == 0) return l;
  l.h = {hkl[0] / g, hkl[1] / g, hkl[2] / g};
  const Column u = {uvw[0] / gu, uvw[1] / gu, uvw[2] / gu};
  const long long nn = std::llabs(dot(l.h, u));
  l.n = nn % 2 == 0 ? nn / 2 : nn;
  return l;
}

// The cell with columns a, b, c: its determinant and the doubled coordinates of its half points.
struct IntCell {
  Column col[3];
  long long det() const {
    const auto& a = col[0];
    const auto& b = col[1];
    const auto& c = col[2];
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - b[0] * (a[1] * c[2] - a[2] * c[1]) +
           c[0] * (a[1] * b[2] - a[2] * b[1]);
  }
  // The point (x/2, y/2, z/2) of bit k = x + 2y + 4z (see centring.h) in primitive components;
  // false when it is no crystal node.
  bool halfPoint(int k, Column& node) const {
    for (int i = 0; i < 3; ++i) {
      const long long twice = (k & 1 ? col[0][i] : 0) + (k & 2 ? col[1][i] : 0) +
                              (k & 4 ? col[2][i] : 0);
      if (twice % 2 != 0) return false;
      node[i] = twice / 2;
    }
    return true;
  }
};

int pointsOf(unsigned mask) {
  int count = 0;
  for (int k = 0; k < 8; ++k) count += (mask >> k & 1u) ? 1 : 0;
  return count;
}

// The cell with the centring points of `mask` generates the twin lattice: all its vectors and
// points are twin-lattice nodes, and it holds as many nodes as a cell of that volume holds
// (|det| / n), so that the lattice it generates has the index n of the twin lattice.
bool generates(const IntCell& cell, unsigned mask, const Layers& layers) {
  if (layers.n == 0) return false;
  if (std::llabs(cell.det()) != pointsOf(mask) * layers.n) return false;
  for (const Column& v : cell.col)
    if (!layers.holds(v)) return false;
  for (int k = 1; k < 8; ++k) {
    if ((mask >> k & 1u) == 0) continue;
    Column node{};
    if (!cell.halfPoint(k, node) || !layers.holds(node)) return false;
  }
  return true;
}

}  // namespace

bool generatesTwinLattice(const Triple& hkl, const Triple& uvw, const Triple& a, const Triple& b,
                          const Triple& c, char letter) {
  const CentringSet s = centringOf(letter);
  return s.known && generates(IntCell{{wide(a), wide(b), wide(c)}}, s.mask, layersOf(hkl, uvw));
}

bool mendTwinLatticeStart(const Triple& hkl, const Triple& uvw, InPlane& inplane, char& letter) {
  const Triple& d1 = inplane.dir[0];
  const Triple& d2 = inplane.dir[1];
  if (generatesTwinLattice(hkl, uvw, d1, uvw, d2, letter)) return false;
  // D1 and D2 are the rectangular cell of a rhombic mesh (the in-plane search makes the sum and
  // difference of two equal directions of it): (D1 + D2) / 2 and (D2 - D1) / 2 are those two
  // directions again, a primitive basis of the mesh, and the same orientation with [uvw] as b.
  for (int i = 0; i < 3; ++i)
    if ((static_cast<long long>(d1[i]) + d2[i]) % 2 != 0) return false;
  Triple p{}, q{};
  for (int i = 0; i < 3; ++i) {
    p[i] = static_cast<int>((static_cast<long long>(d1[i]) + d2[i]) / 2);
    q[i] = static_cast<int>((static_cast<long long>(d2[i]) - d1[i]) / 2);
  }
  // Its letter: the half points of the cell (p, [uvw], q) that are twin-lattice nodes.
  const Layers layers = layersOf(hkl, uvw);
  const IntCell cell{{wide(p), wide(uvw), wide(q)}};
  CentringSet s{0u, true};
  for (int k = 0; k < 8; ++k) {
    Column node{};
    if (cell.halfPoint(k, node) && layers.holds(node)) s.mask |= 1u << k;
  }
  const char named = letterOf(s);
  if (named == 0 || !generates(cell, s.mask, layers)) return false;  // left as it was
  inplane.dir = {p, q};
  letter = named;
  return true;
}

}  // namespace dravo
