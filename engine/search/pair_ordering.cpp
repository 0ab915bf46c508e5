// Pair ordering (ORDER): the pair table by decreasing twin index.
#include <algorithm>
#include <numeric>
#include <vector>

#include "search/search.h"

namespace dravo {

void ORDER(PairTable& pairs, int n) {
  n = std::clamp(n, 0, static_cast<int>(pairs.pair.size()));
  // Step 1: the pairs in increasing order of their twin index (equal indices in increasing pair
  // number), stored from the last place backwards: equal indices come out in reverse order.
  std::vector<int> ascending(static_cast<std::size_t>(n));
  std::iota(ascending.begin(), ascending.end(), 0);
  std::stable_sort(ascending.begin(), ascending.end(),
                   [&](int a, int b) { return pairs.pair[a].twinIndex < pairs.pair[b].twinIndex; });
  // Step 2: whole pair records move.
  const std::vector<TwinPair> copy(pairs.pair.begin(), pairs.pair.begin() + n);
  for (int k = 0; k < n; ++k)
    pairs.pair[k] = copy[static_cast<std::size_t>(ascending[static_cast<std::size_t>(n - 1 - k)])];
}

}  // namespace dravo
