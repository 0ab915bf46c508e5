// Pair ordering: decreasing twin index, pairs of equal index in reverse table order, whole
// pair records moved.
#include <gtest/gtest.h>

#include <vector>

#include "search/search.h"

namespace dravo {
namespace {

// Pair with twin index idx whose every part carries the tag.
TwinPair pair(int idx, int tag) {
  TwinPair p;
  p.p = {tag, 0, 0, 0, 0, tag, 2 * idx, idx};
  p.c = {0, tag, 0, tag, 0, 0};
  p.np = {0, 0, 0, 0, 0, 0, static_cast<float>(tag)};
  p.nc = {static_cast<float>(tag), 0, 0, 0, 0, 0};
  p.d = static_cast<float>(tag) + 0.5f;
  return p;
}

std::vector<int> order(const std::vector<std::pair<int, int>>& idxTag) {
  PairTable t;
  for (std::size_t k = 0; k < idxTag.size(); ++k) t.pair[k] = pair(idxTag[k].first, idxTag[k].second);
  const int n = static_cast<int>(idxTag.size());
  ORDER(t, n);
  std::vector<int> tags;
  for (int k = 0; k < n; ++k) {
    const TwinPair& p = t.pair[k];
    const int tag = p.p[0];
    EXPECT_EQ(p.p[5], tag);
    EXPECT_EQ(p.c[1], tag);
    EXPECT_EQ(p.c[3], tag);
    EXPECT_EQ(p.np[6], static_cast<float>(tag));
    EXPECT_EQ(p.nc[0], static_cast<float>(tag));
    EXPECT_EQ(p.d, static_cast<float>(tag) + 0.5f);
    EXPECT_EQ(p.p[6], 2 * p.p[7]);
    tags.push_back(tag);
  }
  return tags;
}

TEST(Order, DecreasingTwinIndex) {
  EXPECT_EQ(order({{2, 1}, {5, 2}, {3, 3}}), (std::vector<int>{2, 3, 1}));
}

TEST(Order, EqualIndicesComeOutInReverseTableOrder) {
  EXPECT_EQ(order({{3, 1}, {1, 2}, {3, 3}, {2, 4}}), (std::vector<int>{3, 1, 4, 2}));
  EXPECT_EQ(order({{4, 1}, {4, 2}, {4, 3}}), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(order({{7, 1}}), (std::vector<int>{1}));
}

TEST(Order, IndicesAbove99AndManyPairs) {
  std::vector<std::pair<int, int>> in;
  for (int k = 1; k <= 200; ++k) in.push_back({k % 2 == 0 ? 150 : 120, k});
  const std::vector<int> out = order(in);
  ASSERT_EQ(out.size(), 200u);
  for (int k = 0; k < 100; ++k) EXPECT_EQ(out[static_cast<std::size_t>(k)], 200 - 2 * k);
  for (int k = 0; k < 100; ++k) EXPECT_EQ(out[static_cast<std::size_t>(100 + k)], 199 - 2 * k);
}

TEST(Order, LeavesPairsBeyondNAlone) {
  PairTable t;
  t.pair[0] = pair(1, 1);
  t.pair[1] = pair(2, 2);
  t.pair[2] = pair(9, 3);
  ORDER(t, 2);
  EXPECT_EQ(t.pair[0].p[0], 2);
  EXPECT_EQ(t.pair[1].p[0], 1);
  EXPECT_EQ(t.pair[2].p[0], 3);
}

}  // namespace
}  // namespace dravo
