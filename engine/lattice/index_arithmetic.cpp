// Lattice index arithmetic: multiples (MULTCHK), the twin index of a plane and a direction
// (TWINDEX, also of a pair given in the conventional cell), triple sums with a parity test (VECADD) and the rational normal that a holohedry
// gives a symmetry element (SYMNORM).
#include "lattice/lattice.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace dravo {

namespace {

// |larger| is a multiple of |smaller| (both non-zero, |larger| >= |smaller|). The exact integer
// test: a real quotient less its truncation below 0.001 says the same for quotients of
// smaller values, but calls coprime values such as 1999 and 1998 multiples once the smaller
// value passes 1000 (the float quotient is within 0.001 of its integer part).
bool isMultiple(long long larger, long long smaller) { return larger % smaller == 0; }

bool multipleEitherWay(long long x, long long y) {
  return x >= y ? isMultiple(x, y) : isMultiple(y, x);
}

}  // namespace

void MULTCHK(const Triple& t, bool& flag) {
  long long v[3];  // 64 bits: |INT_MIN| too is a value
  int n = 0;
  for (int c : t)
    if (c != 0) v[n++] = std::llabs(static_cast<long long>(c));
  switch (n) {
    case 1:
      if (v[0] >= 2) flag = true;
      break;
    case 2:
      if (std::min(v[0], v[1]) >= 2 && (v[0] == v[1] || multipleEitherWay(v[0], v[1])))
        flag = true;
      break;
    case 3: {
      const bool allAtLeast2 = v[0] >= 2 && v[1] >= 2 && v[2] >= 2;
      const bool allEqual = v[0] == v[1] && v[1] == v[2];
      const bool pairwise = multipleEitherWay(v[0], v[1]) && multipleEitherWay(v[0], v[2]) &&
                            multipleEitherWay(v[1], v[2]);
      if (allAtLeast2 && (allEqual || pairwise)) flag = true;
      break;
    }
    default:
      break;  // (0 0 0) is no multiple
  }
}

// The products are formed in 64 bits (primitive indices of R lattices reach about 4000 and trial
// components of the search 2^20); an N beyond 32 bits is given as the largest int, which is
// above every twin-index limit.
TwinIndex TWINDEX(const Triple& hkl, const Triple& uvw) {
  long long s = 0;
  for (int k = 0; k < 3; ++k) s += static_cast<long long>(hkl[k]) * uvw[k];
  const long long m = s < 0 ? -s : s;
  const int n = m > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                    : static_cast<int>(m);
  return {n, n % 2 != 0 ? n : n / 2};
}

TwinIndex primitiveTwinIndex(const Triple& plane, const Triple& direction, int latt) {
  Triple p, d;
  TRANSIDX(plane, p, latt, PLANE_CONV_TO_PRIM);
  TRANSIDX(direction, d, latt, DIRECTION_CONV_TO_PRIM);
  REDUCTION(p);
  REDUCTION(d);
  return TWINDEX(p, d);
}

Triple VECADD(const Triple& a, const Triple& b, bool& odd) {
  const Triple s{a[0] + b[0], a[1] + b[1], a[2] + b[2]};
  for (int c : s)
    if (c % 2 != 0) odd = true;  // negative odd sums included
  return s;
}

// The perpendicular element has rational indices whatever the cell parameters of the family:
// - 9, 10, 11, 16: the unique axis and its plane; 53: every element, indices unchanged;
// - 24 (a = b, gamma = 90): (h k 0) <-> [h k 0]; the c axis and the (0 0 1) plane;
// - 37, 48 (hexagonal axes, a = b, gamma = 120): the normal of the plane (h k 0) is the direction
//   [2h+k, h+2k, 0], the normal of the direction [u v 0] the plane (2u-v, 2v-u, 0); the c axis;
// - 38 (rhombohedral axes, a = b = c, alpha = beta = gamma): an element with i1+i2+i3 = 0 is its
//   own normal, the threefold axis [1 1 1] and the plane (1 1 1) are normal to each other.
// Other codes (2 and the CELLSYM-only codes) have no rule. The zero triple is no element.
void SYMNORM(int hc, const Triple& i, Triple& o, bool isPlane) {
  const int i1 = i[0], i2 = i[1], i3 = i[2];
  if (i1 == 0 && i2 == 0 && i3 == 0) return;
  const bool axisA = i1 == 1 && i2 == 0 && i3 == 0;
  const bool axisB = i1 == 0 && i2 == 1 && i3 == 0;
  const bool axisC = i1 == 0 && i2 == 0 && i3 == 1;
  switch (hc) {
    case 9:
      if (axisB) o[1] = 1;
      break;
    case 10:
      if (axisC) o[2] = 1;
      break;
    case 11:
      if (axisA) o[0] = 1;
      break;
    case 16:
      if (axisA) o[0] = 1;
      if (axisB) o[1] = 1;
      if (axisC) o[2] = 1;
      break;
    case 24:
      if (i3 == 0) {
        o[0] = i1;
        o[1] = i2;
      } else if (i1 == 0 && i2 == 0) {
        o[2] = 1;
      }
      break;
    case 37:
    case 48:
      if (i3 == 0) {
        if (isPlane) {
          o[0] = 2 * i1 + i2;
          o[1] = i1 + 2 * i2;
        } else {
          o[0] = 2 * i1 - i2;
          o[1] = 2 * i2 - i1;
        }
        REDUCTION(o);  // o3 as the caller left it
      } else if (i1 == 0 && i2 == 0) {
        o[2] = 1;
      }
      break;
    case 38:
      if (i1 + i2 + i3 == 0) {
        o = i;
        REDUCTION(o);
      } else if (i1 == i2 && i2 == i3) {
        o = {1, 1, 1};
      }
      break;
    case 53:
      o = i;
      break;
    default:
      break;
  }
}

}  // namespace dravo
