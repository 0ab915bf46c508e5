// One change of basis of the twin-lattice cell (TWINCELL) and the accumulation of the changes
// into the matrix from the crystal basis to the twin-lattice cell (KEEP).
#include "twinlattice/twinlattice.h"

#include "lattice/lattice.h"

namespace dravo {

void KEEP(Mat3& a, const Mat3& t) {
  // A := A T; each element a sum of three single-precision products, k = 1, 2, 3 in order.
  Mat3 r{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      r[at(i, j)] =
          a[at(i, 1)] * t[at(1, j)] + a[at(i, 2)] * t[at(2, j)] + a[at(i, 3)] * t[at(3, j)];
  a = r;
}

void TWINCELL(const Mat3& t, Mat3& gw, Mat3& cum, TwinCell& tw, float& det) {
  gw = METTRAN(tw.g, t);  // 1: T' G T
  KEEP(cum, t);           // 2: CUM := CUM T
  tw.g = gw;              // 3
  LATANAL(tw);            // 4: a, b, c, alpha, beta, gamma (radians)
  det = DET3(cum);        // 5
}

}  // namespace dravo
