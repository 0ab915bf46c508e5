// MESHNODES, CELLNODES and CELLNODES2: every slot against its formula, untouched slots kept.
#include <gtest/gtest.h>

#include <random>

#include "lattice/lattice.h"

namespace dravo {
namespace {

// Component-wise integer combination pP + aA + bB + cC. A zero coefficient drops its vector, so
// the callers pass any triple in that place.
Triple lin(int p, const Triple& P, int a, const Triple& A, int b, const Triple& B, int c,
           const Triple& C) {
  Triple r{};
  for (int k = 0; k < 3; ++k) r[k] = p * P[k] + a * A[k] + b * B[k] + c * C[k];
  return r;
}

// No computed slot can equal it: components are drawn from -5..5 and the multiplier from 1..4, so
// the largest sum checked here is 4 x 5 + 5 + 5 = 30.
const Triple MARK{99, 98, 97};  // the content of a slot that must stay untouched

struct Fixture {
  NodeRow row;
  InPlane inplane;
  Triple c;
  int m;
};

// Slot 1 gets a random node and slots 2 to 26 the mark, so a later check can tell a written slot
// from an untouched one.
Fixture randomFixture(std::mt19937& rng) {
  std::uniform_int_distribution<int> e(-5, 5), mult(1, 4);
  Fixture f;
  f.row.fill(MARK);
  f.row[0] = {e(rng), e(rng), e(rng)};
  f.inplane.dir[0] = {e(rng), e(rng), e(rng)};
  f.inplane.dir[1] = {e(rng), e(rng), e(rng)};
  f.c = {e(rng), e(rng), e(rng)};
  f.m = mult(rng);
  return f;
}

TEST(Meshnodes, FillsTheEightSlotsAfterTheNode) {
  std::mt19937 rng(1);
  const Triple Z{0, 0, 0};
  // 18 is the last start whose eight neighbours all fit, since 18 + 8 = 26.
  for (int j : {1, 5, 18}) {
    Fixture f = randomFixture(rng);
    f.row[j - 1] = {3, -2, 7};
    const Triple P = f.row[j - 1], A = f.inplane.dir[0], B = f.inplane.dir[1];
    MESHNODES(f.row, j, f.inplane);
    // Slots j+1 .. j+8 (from 1): P+A, P-A, P+B, P-B, P+A+B, P+A-B, P-A+B, P-A-B.
    const int sa[8] = {1, -1, 0, 0, 1, 1, -1, -1}, sb[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    // The index from 0 is j + s, which is slot j + s + 1: for j = 5 and s = 4, row[9] is slot 10
    // and holds P+A+B.
    for (int s = 0; s < 8; ++s) EXPECT_EQ(f.row[j + s], lin(1, P, sa[s], A, sb[s], B, 0, Z));
    // Starts at 2 because slot 1 holds the fixture's random node, not the mark, when j is above 1.
    for (int s = 2; s <= 26; ++s) {
      if (s < j || s > j + 8) {
        EXPECT_EQ(f.row[s - 1], MARK) << s;
      }
    }
  }
  // Near the end of the row only the slots that exist are written.
  Fixture f = randomFixture(rng);
  // Slot 25 still holds the mark, which serves as the node; only its P+A neighbour, slot 26, fits
  // in the row.
  MESHNODES(f.row, 25, f.inplane);
  EXPECT_EQ(f.row[25], lin(1, f.row[24], 1, f.inplane.dir[0], 0, Z, 0, Z));
}

TEST(Cellnodes, SlotTables) {
  std::mt19937 rng(2);
  for (int n = 0; n < 50; ++n) {
    Fixture f = randomFixture(rng);
    const Triple P = f.row[0], A = f.inplane.dir[0], B = f.inplane.dir[1], C = f.c;
    const Triple Z{0, 0, 0};
    const int M = f.m;
    CELLNODES(f.row, M, C, f.inplane);
    const Triple MB = lin(0, Z, 0, Z, M, B, 0, Z);
    // Entry s - 2 is slot s. Slots 2 to 9 surround P; slot 10 is M B, counted from the origin and
    // not from P, and slots 11 to 15 are built on it.
    const Triple first[14] = {
        lin(1, P, 0, A, 0, B, 1, C),   lin(1, P, 0, A, 0, B, -1, C),  lin(1, P, 0, A, 1, B, 0, C),
        lin(1, P, 0, A, -1, B, 0, C),  lin(1, P, 0, A, 1, B, 1, C),   lin(1, P, 0, A, 1, B, -1, C),
        lin(1, P, 0, A, -1, B, 1, C),  lin(1, P, 0, A, -1, B, -1, C), MB,
        lin(1, MB, 0, A, 0, B, 1, C),  lin(1, MB, 0, A, 0, B, -1, C), lin(1, MB, -1, A, 0, B, 0, C),
        lin(1, MB, -1, A, 0, B, 1, C), lin(1, MB, -1, A, 0, B, -1, C),
    };
    EXPECT_EQ(f.row[0], P);
    for (int s = 2; s <= 15; ++s) EXPECT_EQ(f.row[s - 1], first[s - 2]) << s;
    for (int s = 16; s <= 26; ++s) EXPECT_EQ(f.row[s - 1], MARK) << s;

    // CELLNODES2 reads slot 10 as it stands: give it another value first.
    const Triple Q{4, -1, 2};
    // Q replaces M B, so slots 23 to 26 come out right only if they are built from the stored slot
    // and not from a recomputed M B.
    f.row[9] = Q;
    const Triple C2{1, 0, -2};
    CELLNODES2(f.row, M, C2, f.inplane);
    const Triple second[11] = {
        lin(0, P, 0, A, 0, B, M, C2),   lin(1, P, 0, A, 0, B, 1, C2),   lin(1, P, 0, A, 0, B, -1, C2),
        lin(1, P, 0, A, 1, B, 1, C2),   lin(1, P, 0, A, 1, B, -1, C2),  lin(1, P, 0, A, -1, B, 1, C2),
        lin(1, P, 0, A, -1, B, -1, C2), lin(1, Q, 0, A, 0, B, 1, C2),   lin(1, Q, 0, A, 0, B, -1, C2),
        lin(1, Q, -1, A, 0, B, 1, C2),  lin(1, Q, -1, A, 0, B, -1, C2),
    };
    for (int s = 16; s <= 26; ++s) EXPECT_EQ(f.row[s - 1], second[s - 16]) << s;
    // The second call must leave the first call's slots alone; slot 10 is compared with Q instead,
    // as it was overwritten above.
    for (int s = 2; s <= 15; ++s) {
      if (s != 10) {
        EXPECT_EQ(f.row[s - 1], first[s - 2]) << s;
      }
    }
    EXPECT_EQ(f.row[9], Q);
  }
}

}  // namespace
}  // namespace dravo
