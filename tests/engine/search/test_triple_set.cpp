// The hash set of index triples used by the search, against the library's ordered set: the same
// answers for every insert and lookup, through growth, with extreme components (the value that
// marks a free place included).
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

#include "search/triple_set.h"

namespace dravo {
namespace {

using search_detail::TripleSet;

TEST(TripleSet, AnswersAsAnOrderedSet) {
  std::mt19937 rng(15);
  std::uniform_int_distribution<int> small(-6, 6);
  const int extremes[] = {INT_MIN, INT_MAX, 0, -1, 1};
  std::uniform_int_distribution<int> pick(0, 4);
  TripleSet set(4);
  std::set<Triple> model;
  for (int i = 0; i < 20000; ++i) {
    Triple t{small(rng), small(rng), small(rng)};
    if (i % 7 == 0) t[i % 3] = extremes[pick(rng)];
    if (i % 97 == 0) t = {INT_MIN, INT_MIN, INT_MIN};
    if (i % 2 == 0) {
      EXPECT_EQ(set.insert(t), model.insert(t).second);
    } else {
      EXPECT_EQ(set.contains(t), model.count(t) == 1);
    }
    ASSERT_EQ(set.size(), model.size());
  }
  EXPECT_TRUE(set.contains({INT_MIN, INT_MIN, INT_MIN}));
  set.reset(0);
  EXPECT_EQ(set.size(), 0u);
  EXPECT_FALSE(set.contains({INT_MIN, INT_MIN, INT_MIN}));
  EXPECT_FALSE(set.contains({0, 0, 0}));
}

}  // namespace
}  // namespace dravo
