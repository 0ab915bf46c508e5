// Cell, metric and vector arithmetic: metric scalar products and angles, 3x3 determinant and
// inverse, real normals of lattice elements, the fixed cell transformations and the integer
// index transformations between the conventional and the primitive cell.
// Every sum is evaluated in the order written: the printed digits depend on it.
#include "lattice/lattice.h"

#include <cmath>
#include <utility>

namespace dravo {

namespace {

// t_i = e(3i-2) x1 + e(3i-1) x2 + e(3i) x3: the common first step of SCALPR and NORMALS.
Vec3 firstProduct(const Mat3& m, const Vec3& x) {
  Vec3 t{};
  for (int i = 0; i < 3; ++i) t[i] = m[3 * i] * x[0] + m[3 * i + 1] * x[1] + m[3 * i + 2] * x[2];
  return t;
}

}  // namespace

float SCALPR(const Mat3& g, const Vec3& x, const Vec3& y) {
  const Vec3 t = firstProduct(g, x);
  return t[0] * y[0] + t[1] * y[1] + t[2] * y[2];
}

float ANGCAL(const Mat3& g, const Vec3& x, const Vec3& y) {
  const float num = SCALPR(g, x, y);
  const float den1 = SCALPR(g, x, x);
  const float den2 = SCALPR(g, y, y);
  float cosine = num / (std::sqrt(den1) * std::sqrt(den2));
  // Rounding can push parallel or antiparallel vectors just past +-1.
  if (cosine < -1.0f) cosine = -1.0f;
  if (cosine > 1.0f) cosine = 1.0f;
  return std::acos(cosine);
}

float DET3(const Mat3& m) {
  const float e1 = m[0], e2 = m[1], e3 = m[2], e4 = m[3], e5 = m[4], e6 = m[5], e7 = m[6],
              e8 = m[7], e9 = m[8];
  return e1 * e5 * e9 + e4 * e8 * e3 + e7 * e2 * e6 - e7 * e5 * e3 - e1 * e8 * e6 - e4 * e2 * e9;
}

Mat3 INVMAT(Mat3& m) {
  // Step 2: a left-handed basis gets its first and third columns exchanged, in the caller's
  // array; a zero determinant is not tested for (the caller passes a sublattice basis).
  if (DET3(m) < 0.0f)
    for (int i = 0; i < 3; ++i) std::swap(m[i], m[6 + i]);
  const float d = DET3(m);
  // Step 3: adjugate over determinant; MINV(i,j) = (-1)^(i+j) minor of M(j,i).
  Mat3 inv{};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      // Minor of element (j, i): rows other than j, columns other than i, in increasing order.
      const int r1 = j == 1 ? 2 : 1, r2 = j == 3 ? 2 : 3;
      const int c1 = i == 1 ? 2 : 1, c2 = i == 3 ? 2 : 3;
      const float minor = m[at(r1, c1)] * m[at(r2, c2)] - m[at(r1, c2)] * m[at(r2, c1)];
      const float cofactor = (i + j) % 2 == 0 ? minor : -minor;
      inv[at(i, j)] = cofactor / d;
    }
  }
  return inv;
}

Vec3 NORMALS(const Mat3& m1, const Mat3& m2, const Triple& i, bool useM1) {
  Vec3 n = firstProduct(useM1 ? m1 : m2, toReal(i));
  // Step 3: at least one component positive.
  if (n[0] <= 0.0f && n[1] <= 0.0f && n[2] <= 0.0f)
    for (float& c : n) c = -c;
  // Step 4: when every component exceeds 1 in magnitude, the smallest one becomes +-1.
  const float a1 = std::abs(n[0]), a2 = std::abs(n[1]), a3 = std::abs(n[2]);
  if (a1 > 1.0f && a2 > 1.0f && a3 > 1.0f) {
    float smallest = a1;
    if (a2 < smallest) smallest = a2;
    if (a3 < smallest) smallest = a3;
    for (float& c : n) c = c / smallest;
  }
  return n;
}

Mat3 TRMAT(int k) {
  // Written row by row, stored column by column.
  auto rows = [](float m11, float m12, float m13, float m21, float m22, float m23, float m31,
                 float m32, float m33) {
    return Mat3{m11, m21, m31, m12, m22, m32, m13, m23, m33};
  };
  switch (k) {
    case 2: return rows(1, 0, 0, 0, 0, -1, 0, 1, 0);
    case 3: return rows(0, 1, 0, 0, 0, 1, 1, 0, 0);
    case 4: return rows(0, 1, 0, -1, 0, 0, 0, 0, 1);
    case 5: return rows(0, -1, 0, 1, 0, 0, 0, 0, 1);
    case 6: return rows(0, 0, 1, 1, 0, 0, 0, 1, 0);
    case 7: return rows(-1, 0, 0, 0, -1, 0, 0, 0, 1);
    case 8: return rows(0, 0, 1, 0, 1, 0, -1, 0, 0);
    case 9: return rows(0, 0, -1, 0, 1, 0, 1, 0, 0);
    case 10: return rows(0, 0, -1, 0, -1, 0, -1, 0, 0);
    case 11: return rows(0.5f, 0.5f, 0, -0.5f, 0.5f, 0, 0, 0, 1);
    case 12: return rows(0.5f, 0, -0.5f, 0, 1, 0, 0.5f, 0, 0.5f);
    case 13: return rows(0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0, 1, 0);
    case 14: return rows(0, 1, 0, -0.5f, 0, 0.5f, 0.5f, 0, 0.5f);
    case 15: return rows(-1, 0, 1, 0, -1, 0, 0, 0, 1);
    case 16: return rows(1, 0, 0, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f);
    case 17: return rows(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    case 18: return rows(-1, 0, 0, 0, -1, 0, 0, 0, 1);
    case 19: return rows(1, 0, 0, 0, -1, 0, 0, 0, -1);
    default: return rows(1, 0, 0, 0, 0, 1, 0, -1, 0);  // K = 1 and every K outside 2..19
  }
}

void TRANSIDX(const Triple& x, Triple& y, int latt, int mode) {
  if (mode < 1 || mode > 4) return;
  const LatticeType& t = latticeType(latt);
  // Modes 1, 2 use PRIM2CONV, modes 3, 4 CONV2PRIM (without its scale factor).
  const IMat3& p = (mode <= 2) ? t.prim2conv : t.conv2prim;
  const bool transposed = (mode == 1 || mode == 3);  // plane indices transform with P'
  Triple r{};
  for (int i = 1; i <= 3; ++i) {
    int s = 0;
    for (int k = 1; k <= 3; ++k) s += (transposed ? p[at(k, i)] : p[at(i, k)]) * x[k - 1];
    r[i - 1] = s;
  }
  y = r;  // written after all of x is read: x and y may be the same triple
}

}  // namespace dravo
