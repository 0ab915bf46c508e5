// Stereographic projection.
#include "view/stereographic.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Builds Cartesian bases from a cell and maps lattice lines and planes to points of the unit disc.
// cartesianCell makes the direct and reciprocal bases; directionVector and planeNormal combine
// them with integer indices; projectPole and greatCircleArcs turn the resulting vectors into disc
// coordinates with the same formula, so poles and arcs can be overlaid.
Vector3 combine(const Vector3 &x, const Vector3 &y, const Vector3 &z, const std::array<int, 3> &k) {
  Vector3 v{};
  for (int i = 0; i < 3; ++i)
    v[std::size_t(i)] = k[0] * x[std::size_t(i)] + k[1] * y[std::size_t(i)] + k[2] * z[std::size_t(i)];
  return v;
}

Vector3 cross(const Vector3 &x, const Vector3 &y) {
  return {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
}

double dot(const Vector3 &x, const Vector3 &y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; }

}  // namespace

std::optional<CartesianCell> cartesianCell(const std::array<double, 6> &cell) {
  const double rad = M_PI / 180.0;
  const double ca = std::cos(cell[3] * rad), cb = std::cos(cell[4] * rad);
  const double cg = std::cos(cell[5] * rad), sg = std::sin(cell[5] * rad);
  const double root = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  // Negating the whole condition also rejects NaN, since its comparisons are false. The limits on
  // root and sg keep the divisions below away from zero.
  if (!(cell[0] > 0 && cell[1] > 0 && cell[2] > 0 && root > 1e-9 && std::fabs(sg) > 1e-12))
    return std::nullopt;
  CartesianCell c;
  c.a = {cell[0], 0, 0};
  c.b = {cell[1] * cg, cell[1] * sg, 0};
  c.c = {cell[2] * cb, cell[2] * (ca - cb * cg) / sg, cell[2] * std::sqrt(root) / sg};
  // Equals a b c sqrt(root), so the guard above makes it positive.
  const double volume = dot(c.a, cross(c.b, c.c));
  const auto scaled = [volume](Vector3 v) {
    for (double &x : v)
      x /= volume;
    return v;
  };
  // Dividing by the volume gives as · a = 1, while as · b and as · c vanish.
  c.as = scaled(cross(c.b, c.c));
  c.bs = scaled(cross(c.c, c.a));
  c.cs = scaled(cross(c.a, c.b));
  return c;
}

Vector3 directionVector(const CartesianCell &cell, const std::array<int, 3> &uvw) {
  return combine(cell.a, cell.b, cell.c, uvw);
}

Vector3 planeNormal(const CartesianCell &cell, const std::array<int, 3> &hkl) {
  return combine(cell.as, cell.bs, cell.cs, hkl);
}

std::optional<QPointF> projectPole(const Vector3 &v) {
  const double length = std::sqrt(dot(v, v));
  if (!(length > 0))
    return std::nullopt;
  double x = v[0] / length, y = v[1] / length, z = v[2] / length;
  // The other end of the line when it points down; a line in the equatorial plane (up to
  // rounding) keeps its own end.
  if (z < -1e-9) {
    x = -x;
    y = -y;
    z = -z;
  }
  // Removes the tiny negative z let through above, keeping the point within the disc.
  z = std::max(z, 0.0);
  return QPointF(x / (1 + z), y / (1 + z));
}

namespace {

constexpr int kCircleSteps = 360;

// Two unit vectors at right angles to each other and to n.
std::pair<Vector3, Vector3> planeBasis(const Vector3 &n) {
  const double length = std::sqrt(dot(n, n));
  const Vector3 u{n[0] / length, n[1] / length, n[2] / length};
  // The helper axis must not be nearly parallel to u, or the cross product would shrink towards
  // zero.
  const Vector3 other = std::fabs(u[0]) < 0.9 ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
  Vector3 e1 = cross(u, other);
  const double l1 = std::sqrt(dot(e1, e1));
  for (double &x : e1)
    x /= l1;
  return {e1, cross(u, e1)};
}

}  // namespace

std::vector<QVector<QPointF>> greatCircleArcs(const Vector3 &n) {
  const auto [e1, e2] = planeBasis(n);
  std::vector<QVector<QPointF>> arcs(1);
  for (int k = 0; k <= kCircleSteps; ++k) {
    const double t = 2 * M_PI * k / kCircleSteps;
    const Vector3 v{std::cos(t) * e1[0] + std::sin(t) * e2[0],
                    std::cos(t) * e1[1] + std::sin(t) * e2[1],
                    std::cos(t) * e1[2] + std::sin(t) * e2[2]};
    // Dipping below the equator closes the current arc. A circle that starts midway through its
    // upper half therefore comes back as two arcs.
    if (v[2] < -1e-12) {
      if (!arcs.back().isEmpty())
        arcs.emplace_back();
      continue;
    }
    arcs.back().append(QPointF(v[0] / (1 + v[2]), v[1] / (1 + v[2])));
  }
  arcs.erase(std::remove_if(arcs.begin(), arcs.end(), [](const auto &a) { return a.size() < 2; }),
             arcs.end());
  return arcs;
}
