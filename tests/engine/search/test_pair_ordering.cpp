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
  p.planeP = {tag, 0, 0};
  p.directionP = {0, 0, tag};
  // An even n keeps the tie n = 2 * twinIndex, which order() tests after the sort, since these two
  // fields hold no tag.
  p.n = 2 * idx;
  p.twinIndex = idx;
  p.plane = {0, tag, 0};
  p.direction = {tag, 0, 0};
  p.directionNormalP = {0, 0, 0};
  p.planeNormalP = {0, 0, 0};
  p.obliquity = static_cast<float>(tag);
  p.directionNormal = {static_cast<float>(tag), 0, 0};
  p.planeNormal = {0, 0, 0};
  // The half keeps d distinct from the obliquity of the same pair: tag 3 gives 3.5 against 3.
  p.d = static_cast<float>(tag) + 0.5f;
  return p;
}

// Sorts a table built from (twin index, tag) items and returns the tags in their new order; the
// tag identifies a pair among others of equal index.
std::vector<int> order(const std::vector<std::pair<int, int>>& idxTag) {
  PairTable t;
  for (std::size_t k = 0; k < idxTag.size(); ++k) t.pair[k] = pair(idxTag[k].first, idxTag[k].second);
  const int n = static_cast<int>(idxTag.size());
  ORDER(t, n);
  std::vector<int> tags;
  for (int k = 0; k < n; ++k) {
    const TwinPair& p = t.pair[k];
    // The tag read from planeP is the reference for the other fields, so a sort that left part of
    // a record behind fails here even when the order is right.
    const int tag = p.planeP[0];
    EXPECT_EQ(p.directionP[2], tag);
    EXPECT_EQ(p.plane[1], tag);
    EXPECT_EQ(p.direction[0], tag);
    EXPECT_EQ(p.obliquity, static_cast<float>(tag));
    EXPECT_EQ(p.directionNormal[0], static_cast<float>(tag));
    EXPECT_EQ(p.d, static_cast<float>(tag) + 0.5f);
    EXPECT_EQ(p.n, 2 * p.twinIndex);
    tags.push_back(tag);
  }
  return tags;
}

TEST(Order, DecreasingTwinIndex) {
  EXPECT_EQ(order({{2, 1}, {5, 2}, {3, 3}}), (std::vector<int>{2, 3, 1}));
}

TEST(Order, EqualIndicesComeOutInReverseTableOrder) {
  // Index 3 belongs to tags 1 and 3, so 3 precedes 1; tag 4 (index 2) and tag 2 (index 1) follow.
  EXPECT_EQ(order({{3, 1}, {1, 2}, {3, 3}, {2, 4}}), (std::vector<int>{3, 1, 4, 2}));
  EXPECT_EQ(order({{4, 1}, {4, 2}, {4, 3}}), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(order({{7, 1}}), (std::vector<int>{1}));
}

TEST(Order, IndicesAbove99AndManyPairs) {
  std::vector<std::pair<int, int>> in;
  for (int k = 1; k <= 200; ++k) in.push_back({k % 2 == 0 ? 150 : 120, k});
  const std::vector<int> out = order(in);
  ASSERT_EQ(out.size(), 200u);
  // Even tags have index 150 and fill the first half as 200, 198 ... 2; the odd ones, index 120,
  // follow as 199, 197 ... 1.
  for (int k = 0; k < 100; ++k) EXPECT_EQ(out[static_cast<std::size_t>(k)], 200 - 2 * k);
  for (int k = 0; k < 100; ++k) EXPECT_EQ(out[static_cast<std::size_t>(100 + k)], 199 - 2 * k);
}

TEST(Order, LeavesPairsBeyondNAlone) {
  PairTable t;
  t.pair[0] = pair(1, 1);
  t.pair[1] = pair(2, 2);
  // Index 9 is the largest, so this pair would move to the front if ORDER looked past the first
  // two.
  t.pair[2] = pair(9, 3);
  ORDER(t, 2);
  EXPECT_EQ(t.pair[0].planeP[0], 2);
  EXPECT_EQ(t.pair[1].planeP[0], 1);
  EXPECT_EQ(t.pair[2].planeP[0], 3);
}

}  // namespace
}  // namespace dravo
