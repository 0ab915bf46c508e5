// Candidate ordering and elimination: the sort of the candidate table by twin index and
// obliquity (ORDCAN), the extremes and the removal of dominated candidates (MININOB) and the
// compaction of the table after removals (ELIMIN).
#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#include "search/search.h"

namespace dravo {

namespace {

// The eleven numbers of one candidate entry, moved together.
struct Entry {
  Triple candp, candc;
  std::array<int, 2> ind;
  float obl;
};

Entry get(const CandidateTable& t, int i) { return {t.candp[i], t.candc[i], t.ind[i], t.obl[i]}; }

void put(CandidateTable& t, int i, const Entry& e) {
  t.candp[i] = e.candp;
  t.candc[i] = e.candc;
  t.ind[i] = e.ind;
  t.obl[i] = e.obl;
}

void clear(CandidateTable& t, int i) { put(t, i, Entry{{}, {}, {}, 0.f}); }

int entriesInUse(const CandidateTable& t) { return std::clamp(t.ncand, 0, t.size()); }

}  // namespace

void ORDCAN(CandidateTable& cand, int n) {
  n = std::clamp(n, 0, cand.size());
  // Steps 1 to 3: the buckets by decreasing twin index, each in increasing entry number; a
  // stable sort on the decreasing index gives exactly that order for any index values (an
  // empty entry, index 0, comes last).
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return cand.ind[a][1] > cand.ind[b][1]; });
  std::vector<Entry> copy;
  copy.reserve(order.size());
  for (int i : order) copy.push_back(get(cand, i));
  for (int i = 0; i < n; ++i) put(cand, i, copy[static_cast<std::size_t>(i)]);

  // Step 4: within equal twin index, the larger obliquity is exchanged forward over the whole
  // table in use. One sweep leaves the largest obliquity at entry i, so the repeated sweep
  // makes no exchange and every i takes at most two sweeps.
  const int ncand = entriesInUse(cand);
  for (int i = 0; i + 1 < ncand; ++i) {
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (int j = i + 1; j < ncand; ++j) {
        if (cand.ind[j][1] == cand.ind[i][1] && cand.obl[j] > cand.obl[i]) {
          const Entry e = get(cand, i);
          put(cand, i, get(cand, j));
          put(cand, j, e);
          exchanged = true;
        }
      }
    }
  }
}

MinObl MININOB(CandidateTable& cand, float omegaDeg, int nlim, int& count, bool findOnly) {
  // Step 1: OMEGA is in degrees, so OMEGA + 0.5 exceeds every obliquity in radians.
  MinObl r{omegaDeg + 0.5f, 1, 1, nlim + 1};
  const int ncand = entriesInUse(cand);
  if (ncand < 1) return r;
  auto live = [&](int i) { return cand.ind[i][1] >= 1; };

  // Step 2: strict tests, so ties keep the earlier candidate.
  for (int i = 0; i < ncand; ++i) {
    if (!live(i)) continue;
    if (cand.ind[i][1] < r.indmin) {
      r.indmin = cand.ind[i][1];
      r.imin = i + 1;
    }
    if (cand.obl[i] < r.oblmin) {
      r.oblmin = cand.obl[i];
      r.iobl = i + 1;
    }
  }
  // Step 3.
  if (findOnly) return r;

  // Step 4: the twin index bound set by the smallest obliquity, and the best obliquity among
  // the smallest twin index.
  // MAXIND starts above every twin index: the customary 1000 would remove every candidate
  // above 1000, the one of smallest obliquity with them, and regions run up to 9999 (an i-TLS
  // region of 1605 would end with an empty candidate table and a pair of twin index 0). Below
  // 1000 the result is the one the customary start gives.
  int maxind = std::numeric_limits<int>::max();
  for (int i = 0; i < ncand; ++i) {
    if (!live(i)) continue;
    if (cand.obl[i] == r.oblmin && cand.ind[i][1] < maxind) maxind = cand.ind[i][1];
    if (cand.ind[i][1] == r.indmin && cand.obl[i] < cand.obl[r.imin - 1]) r.imin = i + 1;
  }

  // Step 5: remove what both extremes dominate.
  for (int i = 0; i < ncand; ++i) {
    if (!live(i)) continue;
    const int idx = cand.ind[i][1];
    const float obl = cand.obl[i];
    if (idx > maxind || (idx == maxind && obl > r.oblmin) || obl > cand.obl[r.imin - 1]) {
      clear(cand, i);
      --count;
    }
  }
  return r;
}

void ELIMIN(CandidateTable& cand, int newCount) {
  // Stable compaction of the entries in use; every later entry is left cleared.
  const int ncand = entriesInUse(cand);
  int next = 0;
  for (int i = 0; i < ncand; ++i) {
    if (cand.ind[i][1] == 0) continue;
    if (i != next) {
      put(cand, next, get(cand, i));
      clear(cand, i);
    }
    ++next;
  }
  for (int i = next; i < ncand; ++i) clear(cand, i);
  // The count is the caller's: it must be the number of non-empty entries.
  cand.ncand = std::clamp(newCount, 0, cand.size());
}

}  // namespace dravo
