// The stereographic projection of lattice directions and plane normals: Cartesian vectors from
// the cell's metric (a along x, b in the xy plane, c* along z), and the point of a pole's upper-
// hemisphere end in the unit disc.
#ifndef DRAVO_FRONTEND_VIEW_STEREOGRAPHIC_H
#define DRAVO_FRONTEND_VIEW_STEREOGRAPHIC_H

#include <QPointF>
#include <QVector>

#include <array>
#include <optional>
#include <vector>

using Vector3 = std::array<double, 3>;

// The cell a, b, c, alpha, beta, gamma (degrees); nothing for a cell with no volume.
struct CartesianCell {
  Vector3 a, b, c;  // the direct basis in Cartesian coordinates
  Vector3 as, bs, cs;  // the reciprocal basis
};
std::optional<CartesianCell> cartesianCell(const std::array<double, 6> &cell);

// u a + v b + w c, and the normal h a* + k b* + l c* of the plane (hkl).
Vector3 directionVector(const CartesianCell &cell, const std::array<int, 3> &uvw);
Vector3 planeNormal(const CartesianCell &cell, const std::array<int, 3> &hkl);

// The pole of a line (either end): its upper-hemisphere end projected from the lower pole of
// the sphere onto the equatorial plane, in the unit disc (x right, y up); nothing for a zero
// vector.
std::optional<QPointF> projectPole(const Vector3 &v);

// The upper half of the great circle normal to n (the trace of a plane), as arcs of the unit
// disc.
std::vector<QVector<QPointF>> greatCircleArcs(const Vector3 &n);

#endif
