// One block of LAMBDA.OUT: header n, q, ETI, then the four records of each pair.
#include <ostream>

#include "analysis/lambda_layout.h"

namespace dravo {

// The header goes out even when q is 0, with no pair records after it; pairs must point to at
// least q entries. readLambdaBlock takes the values back in this same order, so the two change
// together.
void writeLambdaBlock(std::ostream& os, FormatCache& cache, int n, int q, float eti,
                      const TwinPair* pairs) {
  const Printer lam(cache, &os);
  lam.write(LAMBDA_HEADER_FORMAT, {n, q, eti});
  for (int k = 0; k < q; ++k) {
    const TwinPair& p = pairs[k];
    const Triple &h = p.planeP, &u = p.directionP, &hc = p.plane, &uc = p.direction;
    lam.write(LAMBDA_INDEX_FORMAT, {h[0], h[1], h[2], u[0], u[1], u[2], p.n, p.twinIndex});
    lam.write(LAMBDA_INDEX_FORMAT, {hc[0], hc[1], hc[2], uc[0], uc[1], uc[2]});  // ends after them
    const Vec3 &un = p.directionNormalP, &hn = p.planeNormalP;
    // The direction's normal precedes the plane's here, the reverse of the index records, which
    // put the plane first.
    lam.write(LAMBDA_NORMAL_FORMAT, {un[0], un[1], un[2], hn[0], hn[1], hn[2], p.obliquity});
    const Vec3 &ucn = p.directionNormal, &hcn = p.planeNormal;
    lam.write(LAMBDA_NORMAL_FORMAT, {ucn[0], ucn[1], ucn[2], hcn[0], hcn[1], hcn[2]});
  }
}

// q is not checked against the table's npairs; the table must hold at least q pairs.
void writeLambdaBlock(std::ostream& os, FormatCache& cache, int n, int q, float eti,
                      const PairTable& pairs) {
  writeLambdaBlock(os, cache, n, q, eti, pairs.pair.data());
}

}  // namespace dravo
