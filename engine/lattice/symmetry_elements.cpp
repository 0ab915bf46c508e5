// Symmetry elements of a point group, derived from its operations: a plane is a symmetry element
// when the reflection through it is an operation of the group, an axis when the two-fold
// rotation about it is. The mirror planes, the two-fold axes and the rotation axes of a group in
// listing order.
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "lattice/lattice.h"

namespace dravo {

namespace {

using Wide = std::array<long long, 3>;  // products of matrices and indices, free of overflow

Wide wide(const Triple& t) { return {t[0], t[1], t[2]}; }

int trace(const IMat3& m) { return m[at(1, 1)] + m[at(2, 2)] + m[at(3, 3)]; }

int det(const IMat3& m) {
  return m[at(1, 1)] * (m[at(2, 2)] * m[at(3, 3)] - m[at(2, 3)] * m[at(3, 2)]) -
         m[at(1, 2)] * (m[at(2, 1)] * m[at(3, 3)] - m[at(2, 3)] * m[at(3, 1)]) +
         m[at(1, 3)] * (m[at(2, 1)] * m[at(3, 2)] - m[at(2, 2)] * m[at(3, 1)]);
}

// A reflection has the eigenvalues 1, 1, -1; a two-fold rotation 1, -1, -1.
bool isReflection(const IMat3& m) { return det(m) == -1 && trace(m) == 1; }
bool isTwofold(const IMat3& m) { return det(m) == 1 && trace(m) == -1; }

// Order of a proper rotation from its trace (3 for the identity gives 1).
int rotationOrder(const IMat3& r) {
  switch (trace(r)) {
    case -1: return 2;
    case 0: return 3;
    case 1: return 4;
    case 2: return 6;
    default: return 1;
  }
}

Wide apply(const IMat3& m, const Wide& x) {
  Wide r{};
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) r[i - 1] += m[at(i, k)] * x[k - 1];
  return r;
}

// M^T x: how Miller indices go.
Wide applyTransposed(const IMat3& m, const Wide& x) {
  Wide r{};
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) r[i - 1] += m[at(k, i)] * x[k - 1];
  return r;
}

Wide scaled(const Wide& x, long long s) { return {s * x[0], s * x[1], s * x[2]}; }

IMat3 transposed(const IMat3& m) {
  IMat3 t{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) t[at(j, i)] = m[at(i, j)];
  return t;
}

// m + s I.
IMat3 shifted(IMat3 m, int s) {
  for (int i = 1; i <= 3; ++i) m[at(i, i)] += s;
  return m;
}

IMat3 sum(const IMat3& x, const IMat3& y) {
  IMat3 r{};
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = x[i] + y[i];
  return r;
}

// The line a matrix of rank one maps onto: any of its non-zero columns.
Triple imageLine(const IMat3& m) {
  for (int j = 1; j <= 3; ++j) {
    const Triple c{m[at(1, j)], m[at(2, j)], m[at(3, j)]};
    if (c != Triple{0, 0, 0}) return lineOf(c);
  }
  return {0, 0, 0};
}

// The Miller indices of the mirror of reflection R: R^T reverses them and keeps every other
// linear form, so R^T - I maps onto their line. The mirror's normal is the direction R reverses.
Triple mirrorPlaneOf(const IMat3& r) { return imageLine(shifted(transposed(r), -1)); }
Triple mirrorNormalOf(const IMat3& r) { return imageLine(shifted(r, -1)); }

// The axis of a proper rotation R of order n > 1: I + R + ... + R^(n-1) maps onto it.
Triple rotationAxisOf(const IMat3& r) {
  IMat3 power = r, total = shifted(r, 1);
  for (int k = 2; k < rotationOrder(r); ++k) {
    power = product(power, r);
    total = sum(total, power);
  }
  return imageLine(total);
}

IMat3 negated(IMat3 m) {
  for (int& x : m) x = -x;
  return m;
}

// The order in which elements that no direction list names are listed: the simpler indices
// first, then the larger indices first.
bool listedBefore(const Triple& x, const Triple& y) {
  const int sx = std::abs(x[0]) + std::abs(x[1]) + std::abs(x[2]);
  const int sy = std::abs(y[0]) + std::abs(y[1]) + std::abs(y[2]);
  if (sx != sy) return sx < sy;
  return x > y;
}

// An element found in the group with the direction it is listed by (its axis, or the normal of
// its mirror) and the triple that names it.
template <class T>
struct Found {
  Triple direction;
  Triple name;
  T element;
};

// The elements named by the direction list first, in its order, then the others.
template <class T>
std::vector<T> inListingOrder(std::vector<Found<T>> found, const std::array<Triple, 9>& order) {
  std::vector<T> listed;
  for (const Triple& d : order) {
    if (d == Triple{0, 0, 0}) break;
    const Triple line = lineOf(d);
    const auto it = std::find_if(found.begin(), found.end(),
                                 [&](const Found<T>& f) { return f.direction == line; });
    if (it == found.end()) continue;
    listed.push_back(it->element);
    found.erase(it);
  }
  std::sort(found.begin(), found.end(),
            [](const Found<T>& x, const Found<T>& y) { return listedBefore(x.name, y.name); });
  for (const Found<T>& f : found) listed.push_back(f.element);
  return listed;
}

template <class T>
void addOnce(std::vector<Found<T>>& found, const Found<T>& f) {
  for (const Found<T>& g : found)
    if (g.direction == f.direction) return;
  found.push_back(f);
}

// The symbol of the rotation axis along `axis`: n, the highest order of the rotations about
// it, or -k for the rotoinversion -1 x (rotation of order k) when k is higher than n, or equal
// and odd (-3 holds 3; 4/m and 6/m hold -4 and -6 but are named by their rotation).
int axisSymbol(const GroupOperations& g, const Triple& axis) {
  int n = 1, k = 1;
  for (int i = 0; i < g.order; ++i) {
    const IMat3& m = g.ops[i];
    const IMat3 r = det(m) == 1 ? m : negated(m);
    const int order = rotationOrder(r);
    if (order == 1 || rotationAxisOf(r) != axis) continue;
    if (det(m) == 1)
      n = std::max(n, order);
    else if (order >= 3)
      k = std::max(k, order);
  }
  if (k > n || (k == n && k % 2 == 1)) return -k;
  return n;
}

}  // namespace

Triple lineOf(const Triple& t) {
  const int g = std::gcd(std::abs(t[0]), std::gcd(std::abs(t[1]), std::abs(t[2])));
  if (g == 0) return t;
  Triple r = {t[0] / g, t[1] / g, t[2] / g};
  const int first = r[0] != 0 ? r[0] : (r[1] != 0 ? r[1] : r[2]);
  if (first < 0)
    for (int& c : r) c = -c;
  return r;
}

bool isMirrorPlane(int group, const Triple& hkl) {
  if (group < 1 || group > 53 || hkl == Triple{0, 0, 0}) return false;
  const GroupOperations& g = groupOperations(group);
  const Wide h = wide(hkl);
  for (int i = 0; i < g.order; ++i)
    if (isReflection(g.ops[i]) && applyTransposed(g.ops[i], h) == scaled(h, -1)) return true;
  return false;
}

bool isTwofoldAxis(int group, const Triple& uvw) {
  if (group < 1 || group > 53 || uvw == Triple{0, 0, 0}) return false;
  const GroupOperations& g = groupOperations(group);
  const Wide u = wide(uvw);
  for (int i = 0; i < g.order; ++i)
    if (isTwofold(g.ops[i]) && apply(g.ops[i], u) == u) return true;
  return false;
}

bool SYMELEM(int g, const Triple& t, ElementKind kind) {
  return kind == ElementKind::Axis ? isTwofoldAxis(g, t) : isMirrorPlane(g, t);
}

SymmetryElements symmetryElements(int group) {
  SymmetryElements e;
  if (group < 1 || group > 53) return e;
  const GroupOperations& g = groupOperations(group);
  const PointGroup& p = pointGroup(group);
  std::vector<Found<Triple>> mirrors, twofolds;
  std::vector<Found<RotationAxis>> axes;
  for (int i = 1; i < g.order; ++i) {  // the identity is no element
    const IMat3& m = g.ops[i];
    if (isReflection(m)) {
      const Triple plane = mirrorPlaneOf(m);
      addOnce(mirrors, {mirrorNormalOf(m), plane, plane});
    }
    if (isTwofold(m)) {
      const Triple axis = rotationAxisOf(m);
      addOnce(twofolds, {axis, axis, axis});
    }
    // The axis of a rotation, or of a rotoinversion -1 x (rotation of order 3 or more).
    const IMat3 r = det(m) == 1 ? m : negated(m);
    if (rotationOrder(r) >= (det(m) == 1 ? 2 : 3)) {
      const Triple axis = rotationAxisOf(r);
      addOnce(axes, {axis, axis, RotationAxis{axis, axisSymbol(g, axis)}});
    }
  }
  e.mirrorPlanes = inListingOrder(mirrors, p.mirrorOrder);
  e.twofoldAxes = inListingOrder(twofolds, p.axisOrder);
  e.rotationAxes = inListingOrder(axes, p.axisOrder);
  return e;
}

}  // namespace dravo
