// The centring vectors of a twin-lattice cell and how a change of cell carries them: FINAL
// derives the printed letter from them (see centring.h for the bit layout).
#include <cmath>

#include "twinlattice/centring.h"

namespace dravo {

namespace {

// Bit masks of the sets named by a letter: the origin (bit 0) and the centring points.
constexpr unsigned SET_P = 0x01u;
constexpr unsigned SET_A = SET_P | 1u << 6;  // (0, 1/2, 1/2)
constexpr unsigned SET_B = SET_P | 1u << 5;  // (1/2, 0, 1/2)
constexpr unsigned SET_C = SET_P | 1u << 3;  // (1/2, 1/2, 0)
constexpr unsigned SET_I = SET_P | 1u << 7;  // (1/2, 1/2, 1/2)
constexpr unsigned SET_F = SET_A | SET_B | SET_C;

// Non-negative residue of x modulo 2.
int mod2(long long x) { return static_cast<int>(((x % 2) + 2) % 2); }

}  // namespace

CentringSet centringOf(char letter) {
  switch (letter) {
    case 'P': return {SET_P, true};
    case 'A': return {SET_A, true};
    case 'B': return {SET_B, true};
    case 'C': return {SET_C, true};
    case 'I': return {SET_I, true};
    case 'F': return {SET_F, true};
    default: return {SET_P, false};
  }
}

char letterOf(const CentringSet& s) {
  if (!s.known) return 0;
  switch (s.mask) {
    case SET_P: return 'P';
    case SET_A: return 'A';
    case SET_B: return 'B';
    case SET_C: return 'C';
    case SET_I: return 'I';
    case SET_F: return 'F';
    default: return 0;
  }
}

CentringSet transformCentring(const CentringSet& s, const Mat3& t) {
  const CentringSet lost{s.mask, false};
  if (!s.known) return s;
  // M = 2t in integers (the cell changes of FINAL have entries 0, +-1/2, +-1, exact in float).
  long long m[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const float v = t[at(i + 1, j + 1)] * 2.0f;
      if (!(std::abs(v) < 1.0e6f)) return lost;
      const long long r = std::llround(v);
      if (static_cast<float>(r) != v) return lost;
      m[i][j] = r;
    }
  // t^-1 = 2 adj(M) / det(M); it must be integral, so that the old cell's translations stay
  // translations of the new one and the centring points stay at half positions. Every matrix of
  // the cascade has this form (a permutation with signs, code 15, or the halving of one face).
  long long adj[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // adj(M)(i, j) is the cofactor of M(j, i).
      const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      adj[i][j] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
    }
  const long long det = m[0][0] * adj[0][0] + m[0][1] * adj[1][0] + m[0][2] * adj[2][0];
  if (det == 0) return lost;
  long long inv[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if ((2 * adj[i][j]) % det != 0) return lost;
      inv[i][j] = 2 * adj[i][j] / det;
    }
  // The new basis vectors (the columns of t) must be lattice vectors of the old cell.
  for (int j = 0; j < 3; ++j) {
    const int k = mod2(m[0][j]) + 2 * mod2(m[1][j]) + 4 * mod2(m[2][j]);
    if ((s.mask >> k & 1u) == 0) return lost;
  }
  // Each point x/2 of the set goes to (t^-1 x)/2, modulo 1.
  CentringSet r{0u, true};
  for (int k = 0; k < 8; ++k) {
    if ((s.mask >> k & 1u) == 0) continue;
    const int x[3] = {k & 1, k >> 1 & 1, k >> 2 & 1};
    int nk = 0;
    for (int i = 0; i < 3; ++i)
      nk += mod2(inv[i][0] * x[0] + inv[i][1] * x[1] + inv[i][2] * x[2]) << i;
    r.mask |= 1u << nk;
  }
  return r;
}

}  // namespace dravo
