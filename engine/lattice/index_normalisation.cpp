// Index triple normalisation: the sign choice (SIGNFIX) and the reduction to coprime indices
// (REDUCTION) applied to every direction [uvw] and plane (hkl) before it is compared or stored.
#include "lattice/lattice.h"

#include <cstdlib>

namespace dravo {

namespace {

// Greatest common divisor of two non-zero values by shifts and subtractions (Stein's
// algorithm): the search reduces hundreds of thousands of small triples, and a division costs
// more than the few steps this takes on them.
unsigned binaryGcd(unsigned a, unsigned b) {
  const int shift = __builtin_ctz(a | b);
  a >>= __builtin_ctz(a);
  do {
    b >>= __builtin_ctz(b);
    if (a > b) {
      const unsigned t = a;
      a = b;
      b = t;
    }
    b -= a;
  } while (b != 0);
  return a << shift;
}

}  // namespace

void SIGNFIX(Triple& t) {
  int negatives = 0, zeros = 0;
  for (int c : t) {
    if (c < 0) ++negatives;
    if (c == 0) ++zeros;
  }
  bool flip = negatives >= 2;                    // rule 1
  if (zeros == 2) flip = flip || negatives == 1;  // rule 2: the one non-zero index is negative
  if (zeros == 1) {
    // Rule 3: the first non-zero index negative, the other positive: (-,0,+), (-,+,0), (0,-,+).
    int first = 0, second = 0;
    bool haveFirst = false;
    for (int c : t) {
      if (c == 0) continue;
      if (!haveFirst) {
        first = c;
        haveFirst = true;
      } else {
        second = c;
      }
    }
    flip = flip || (first < 0 && second > 0);
  }
  // Negated through unsigned: INT_MIN, which has no positive counterpart, stays as it is
  // (as in two's complement) instead of overflowing; every other value is negated exactly.
  if (flip)
    for (int& c : t) c = static_cast<int>(0u - static_cast<unsigned>(c));
}

void REDUCTION(Triple& t) {
  int& h = t[0];
  int& k = t[1];
  int& l = t[2];
  // Steps 1-3: a single non-zero index (or none) becomes +1 in its place; (0 0 0) gives (1 0 0).
  if (k == 0 && l == 0) {
    h = 1;
    return;
  }
  if (h == 0 && l == 0) {
    k = 1;
    return;
  }
  if (h == 0 && k == 0) {
    l = 1;
    return;
  }
  // Step 4: the greatest common divisor of the absolute values of the non-zero indices; signs
  // are kept. Magnitudes are taken as unsigned so that INT_MIN cannot overflow.
  auto magnitude = [](int v) {
    return v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  };
  unsigned g = 0;
  for (int c : t) {
    const unsigned a = magnitude(c);
    if (a == 0) continue;
    g = g == 0 ? a : binaryGcd(g, a);
    if (g == 1) return;  // coprime already: nothing to divide
  }
  if (g > 2147483647u) {
    // Only INT_MIN has this magnitude: every non-zero index is INT_MIN.
    for (int& c : t) c = c < 0 ? -1 : 0;
    return;
  }
  if (g > 1)
    for (int& c : t) c /= static_cast<int>(g);
}

}  // namespace dravo
