// Candidate ordering and elimination: the worked examples of ORDCAN, MININOB and ELIMIN, and
// the bucket order for index values and bucket sizes beyond 100.
#include <gtest/gtest.h>

#include <vector>

#include "search/search.h"

namespace dravo {
namespace {

struct Cand {
  int idx;
  float obl;  // radians
  int tag;    // identifies the entry: candp = (tag, 0, 0), candc = (0, tag, 0)
};

CandidateTable table(const std::vector<Cand>& cs) {
  CandidateTable t;
  for (std::size_t i = 0; i < cs.size(); ++i) {
    t.candp[i] = {cs[i].tag, 0, 0};
    t.candc[i] = {0, cs[i].tag, 0};
    t.ind[i] = {2 * cs[i].idx, cs[i].idx};
    t.obl[i] = cs[i].obl;
  }
  t.ncand = static_cast<int>(cs.size());
  return t;
}

std::vector<int> tags(const CandidateTable& t) {
  std::vector<int> out;
  for (int i = 0; i < t.ncand; ++i) {
    EXPECT_EQ(t.candc[i][1], t.candp[i][0]) << "entry " << i + 1 << " split";
    EXPECT_EQ(t.ind[i][0], 2 * t.ind[i][1]) << "entry " << i + 1 << " split";
    out.push_back(t.candp[i][0]);
  }
  return out;
}

float deg(float d) { return d / RADDEG; }

TEST(Ordcan, WorstFirstBestLast) {
  CandidateTable t = table({{3, 0.01f, 1}, {1, 0.02f, 2}, {3, 0.05f, 3}, {2, 0.03f, 4}});
  ORDCAN(t, t.ncand);
  EXPECT_EQ(tags(t), (std::vector<int>{3, 1, 4, 2}));
  EXPECT_EQ(t.obl[0], 0.05f);
  EXPECT_EQ(t.ind[3][1], 1);
}

TEST(Ordcan, EqualCandidatesKeepTheirOrderUnlessAnExchangeMovesThem) {
  // Equal index and obliquity with nothing larger behind them: order kept.
  CandidateTable kept = table({{2, 0.03f, 1}, {2, 0.01f, 2}, {2, 0.01f, 3}, {1, 0.05f, 4}});
  ORDCAN(kept, kept.ncand);
  EXPECT_EQ(tags(kept), (std::vector<int>{1, 2, 3, 4}));
  // The exchange of entry 1 with a larger obliquity further down carries entry 1 past its
  // equal (hand trace of the exchange pass: 1 <-> 3, then nothing).
  CandidateTable moved = table({{2, 0.01f, 1}, {2, 0.01f, 2}, {2, 0.02f, 3}});
  ORDCAN(moved, moved.ncand);
  EXPECT_EQ(tags(moved), (std::vector<int>{3, 2, 1}));
}

TEST(Ordcan, AnyIndexValueAndAnyNumberOfOneIndex) {
  std::vector<Cand> cs;
  for (int k = 0; k < 150; ++k) cs.push_back({1, 0.0001f * static_cast<float>(k), 1000 + k});
  cs.push_back({150, 0.01f, 1});
  cs.push_back({101, 0.02f, 2});
  CandidateTable t = table(cs);
  ORDCAN(t, t.ncand);
  const std::vector<int> order = tags(t);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 2);
  for (int k = 0; k < 150; ++k) EXPECT_EQ(order[static_cast<std::size_t>(2 + k)], 1149 - k);
}

TEST(Mininob, WorkedExample) {
  CandidateTable t =
      table({{2, deg(1.0f), 1}, {4, deg(0.2f), 2}, {3, deg(0.5f), 3}, {5, deg(0.8f), 4}});
  int count = t.ncand;
  const MinObl m = MININOB(t, 6.f, 20, count, false);
  EXPECT_EQ(m.imin, 1);
  EXPECT_EQ(m.iobl, 2);
  EXPECT_EQ(m.indmin, 2);
  EXPECT_EQ(m.oblmin, deg(0.2f));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(t.ind[3][1], 0);  // the fourth is removed, all of it
  EXPECT_EQ(t.candp[3], (Triple{0, 0, 0}));
  EXPECT_EQ(t.candc[3], (Triple{0, 0, 0}));
  EXPECT_EQ(t.obl[3], 0.f);
  EXPECT_EQ(t.ncand, 4);  // the entry stays in place until ELIMIN
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.candp[i][0], i + 1);
}

TEST(Mininob, RemovesTheBoundIndexAtALargerObliquity) {
  CandidateTable t = table({{2, deg(1.0f), 1}, {3, deg(0.2f), 2}, {3, deg(0.5f), 3}});
  int count = t.ncand;
  MININOB(t, 6.f, 20, count, false);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(t.ind[2][1], 0);
  EXPECT_EQ(t.ind[1][1], 3);
}

TEST(Mininob, ObliquityAboveTheBestOfTheSmallestIndexIsRemoved) {
  // Smallest index 1 with obliquities 0.9 and 0.4 degree: IMIN becomes the second; the
  // index-2 candidate at 0.3 degree sets the bound, the one at 0.6 degree goes.
  CandidateTable t = table(
      {{1, deg(0.9f), 1}, {2, deg(0.3f), 2}, {1, deg(0.4f), 3}, {2, deg(0.6f), 4}});
  int count = t.ncand;
  const MinObl m = MININOB(t, 6.f, 20, count, false);
  EXPECT_EQ(m.imin, 3);
  EXPECT_EQ(m.iobl, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(t.ind[0][1], 0);  // 0.9 > 0.4
  EXPECT_EQ(t.ind[3][1], 0);  // index 2 = bound, 0.6 > 0.3
}

TEST(Mininob, TwinIndicesAboveAThousandKeepTheCandidatesTheBoundKeeps) {
  // The worked example with 1600 added to every twin index, in a region of 1605 (an i-TLS
  // region may be fixed that high): the bound is the index 1604 of the smallest obliquity, so
  // the first three stay and only the index 1605 goes. The smallest obliquity is never removed.
  CandidateTable t = table(
      {{1602, deg(1.0f), 1}, {1604, deg(0.2f), 2}, {1603, deg(0.5f), 3}, {1605, deg(0.8f), 4}});
  int count = t.ncand;
  const MinObl m = MININOB(t, 6.f, 1605, count, false);
  EXPECT_EQ(m.imin, 1);
  EXPECT_EQ(m.iobl, 2);
  EXPECT_EQ(m.indmin, 1602);
  EXPECT_EQ(count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.ind[i][1], 1602 + (i == 0 ? 0 : i == 1 ? 2 : 1));
  EXPECT_EQ(t.ind[3][1], 0);
  // A single candidate far above a thousand stays.
  CandidateTable one = table({{1605, 0.f, 1}});
  int left = 1;
  MININOB(one, 1.f, 1605, left, false);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(one.ind[0][1], 1605);
}

TEST(Mininob, TiesKeepTheEarlierCandidate) {
  CandidateTable t = table({{3, deg(0.5f), 1}, {2, deg(0.5f), 2}, {2, deg(0.5f), 3}});
  int count = t.ncand;
  const MinObl m = MININOB(t, 6.f, 20, count, true);
  EXPECT_EQ(m.imin, 2);
  EXPECT_EQ(m.iobl, 1);
}

TEST(Mininob, FindOnlyChangesNothing) {
  const CandidateTable before =
      table({{2, deg(1.0f), 1}, {4, deg(0.2f), 2}, {3, deg(0.5f), 3}, {5, deg(0.8f), 4}});
  CandidateTable t = before;
  int count = t.ncand;
  const MinObl m = MININOB(t, 6.f, 20, count, true);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(tags(t), tags(before));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.ind[i], before.ind[i]);
  EXPECT_EQ(m.imin, 1);
  EXPECT_EQ(m.iobl, 2);
}

TEST(Mininob, EmptyTable) {
  CandidateTable t;
  int count = 0;
  const MinObl m = MININOB(t, 6.f, 20, count, false);
  EXPECT_EQ(m.imin, 1);
  EXPECT_EQ(m.iobl, 1);
  EXPECT_EQ(m.oblmin, 6.5f);
  EXPECT_EQ(m.indmin, 21);
  EXPECT_EQ(count, 0);
}

TEST(Elimin, StableCompaction) {
  CandidateTable t = table({{1, 0.1f, 1}, {0, 0.f, 0}, {0, 0.f, 0}, {2, 0.2f, 2}, {0, 0.f, 0},
                            {3, 0.3f, 3}});
  ELIMIN(t, 3);
  EXPECT_EQ(t.ncand, 3);
  EXPECT_EQ(tags(t), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(t.obl[1], 0.2f);
  for (int i = 3; i < 6; ++i) {
    EXPECT_EQ(t.candp[i], (Triple{0, 0, 0}));
    EXPECT_EQ(t.candc[i], (Triple{0, 0, 0}));
    EXPECT_EQ(t.ind[i], (std::array<int, 2>{0, 0}));
    EXPECT_EQ(t.obl[i], 0.f);
  }
}

TEST(Elimin, AfterMininob) {
  CandidateTable t =
      table({{2, deg(1.0f), 1}, {5, deg(0.8f), 2}, {4, deg(0.2f), 3}, {3, deg(0.5f), 4}});
  int count = t.ncand;
  MININOB(t, 6.f, 20, count, false);
  ASSERT_EQ(count, 3);
  ELIMIN(t, count);
  EXPECT_EQ(tags(t), (std::vector<int>{1, 3, 4}));
}

}  // namespace
}  // namespace dravo
