// Lambda progression: per region step the stop rules (obliquity below OMEGA1, the jump in the
// length of pair 1), the pruning of pairs and the step recorded as LAMBDA.OUT holds it; at the
// end of the exploration the retained-pair rule and the reload of the step to report.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>

#include "analysis/exploration.h"
#include "search/search.h"

namespace dravo {

float effectiveTwinIndex(const RunParams& run, const CellMetrics& cell, const PairTable& pairs,
                         const InPlane& inplane) {
  if (pairs.npairs == 1) return static_cast<float>(pairs.pair[0].twinIndex);
  return hybridTwinIndex(run, cell, pairs, inplane);
}

void prunePairs(PairTable& pairs) {
  // Each pass removes one pair or ends the loop: at most npairs passes.
  for (;;) {
    const int n = pairs.npairs;
    int m = 0;
    for (int k = 1; k < n; ++k)
      if (pairs.pair[k].obliquity < pairs.pair[m].obliquity) m = k;
    int victim = -1;
    for (int k = 0; k < n; ++k)
      if (pairs.pair[k].twinIndex >= pairs.pair[m].twinIndex && pairs.pair[k].obliquity > pairs.pair[m].obliquity)
        victim = k;
    if (victim < 0) return;
    pairs.pair[victim] = pairs.pair[n - 1];
    pairs.pair[n - 1] = TwinPair{};
    pairs.npairs = n - 1;
  }
}

void addStep(Progression& pg, ExplorationObserver& observer, int n, int q, float eti,
             const PairTable& pairs, bool restart) {
  if (restart) pg.steps.clear();  // before the new step is refused too, as a file emptied first
  pg.steps.push_back(recordStep(n, q, eti, pairs));
  if (!observer.stepRecorded(pg.steps.back(), restart)) throw ExplorationCancelled{};
}

StepEnd progressStep(const RunParams& run, const CellMetrics& cell, const RegionInProgress& region,
                     PairTable& pt, Progression& pg, ExplorationObserver& observer) {
  // Step 1: a sublattice below the lower obliquity bound ends the exploration unwritten.
  if (run.omega1 > pt.pair[0].obliquity) {
    pg.stoppedBelowOmega1 = true;
    return StepEnd::EndOfExploration;
  }

  // Step 2: the effective twin index of the step; a single pair always records its own.
  if (pg.etibyn.size() <= static_cast<std::size_t>(pt.npairs))
    pg.etibyn.resize(static_cast<std::size_t>(pt.npairs) + 1, 0.f);  // more pairs than ever
  pg.eti = effectiveTwinIndex(run, cell, pt, region.inplane);
  if (pt.npairs == 1 || pg.etibyn[pt.npairs] == 0.0f) pg.etibyn[pt.npairs] = pg.eti;

  // Steps 3 to 5: a better step (or the last region) passes the ratio test and is pruned.
  if (pg.preveti > pg.eti || region.nlambda == region.nmax) {
    const float d = pt.pair[0].d;
    const float r = pg.prevd == 0.0f ? 1.0f : d / pg.prevd;
    if (r > 1.5f && region.leadingCandidateTwinIndex > 6) {
      // Pair 1 jumped to a much longer vector: keep the previous step.
      if (pg.preveti < 100.0f) pg.eti = pg.preveti;
      return StepEnd::EndOfExploration;
    }
    prunePairs(pt);
    pg.preveti = pg.eti;
    pg.prevd = d;
  }

  // Step 6: the step is written with the first ETI found for its number of pairs; a number
  // of pairs that no step had before (after pruning) gets its ETI from the pairs as they are.
  if (pg.etibyn[pt.npairs] == 0.0f)
    pg.etibyn[pt.npairs] = effectiveTwinIndex(run, cell, pt, region.inplane);
  pg.eti = pg.etibyn[pt.npairs];
  ++pg.nsteps;
  pg.lastl = region.nlambda;
  ORDER(pt, pt.npairs);
  addStep(pg, observer, region.nlambda, pt.npairs, pg.eti, pt);

  // Step 7: a single pair of twin index 1 (merohedry) ends the exploration at once.
  if (pt.npairs == 1 && pt.pair[0].twinIndex == 1) return StepEnd::Reload;
  return StepEnd::NextRegion;
}

void endExploration(int nlambda, PairTable& pt, Progression& pg, ExplorationObserver& observer) {
  if (pg.nsteps < 1 || pt.npairs < 1) return;  // no step of this element to retain from
  // Step 8: the last pair whose twin index is within the tolerance of ETI.
  int keep = 0;
  for (int k = 1; k <= pt.npairs; ++k)
    if (static_cast<float>(pt.pair[k - 1].twinIndex) <= pg.eti + ETI_TOLERANCE) keep = k;
  if (keep == 0) return;
  pg.retained = RetainedPair{pg.eti, keep};
  pt.pair[0] = pt.pair[keep - 1];
  pt.npairs = 1;
  pg.eti = static_cast<float>(pt.pair[0].twinIndex);
  addStep(pg, observer, nlambda - 1, 1, pg.eti, pt, true);
}

ReloadedStep reloadPairs(const std::vector<RegionStep>& steps, int lastWritten,
                         const PairTable& standing) {
  std::size_t width = 0;  // no step holds more pairs than this
  for (const RegionStep& step : steps)
    width = std::max(width, static_cast<std::size_t>(std::max(step.q, 0)));
  width = std::min(width, standing.pair.size());
  ReloadedStep r;
  r.pairs.assign(standing.pair.begin(), standing.pair.begin() + width);
  int indkeep = lastWritten;  // for the stop of the ratio test: the previous step
  // "No best step yet" must lie beyond every step the file can hold. The customary 100.0 and
  // region 1000 do not: a step of ETI 100 or more (an i-TLS region of twin index 805 gives
  // 100.62) would never become the best, and the second pass would then look for region 1000
  // and run off the end of the file. With these the first step of smallest ETI always wins;
  // wherever a step below 100 exists the choice is the one the customary values give.
  int bestl = std::numeric_limits<int>::max();
  float besteti = std::numeric_limits<float>::infinity();
  bool first = true;
  int npairs = 0;  // of the last step read
  // At most two passes over the steps as LAMBDA.OUT holds them: the second with FIRST false.
  // Every step read sets the number of pairs and ETI; only the step of region INDKEEP its pairs.
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t next = 0;
    for (;;) {  // every step read moves on: ends after the last step at the latest
      // The region of the last step recorded, or of the step of smallest ETI, is among them.
      if (next == steps.size()) throw std::logic_error("no step of region " + std::to_string(indkeep));
      const RegionStep& step = steps[next++];
      // Strictly smaller: the first block of smallest effective twin index wins.
      if (first && step.eti < besteti) {
        besteti = step.eti;
        bestl = step.n;
      }
      if (step.n == indkeep)
        for (int k = 0; k < step.q; ++k) r.pairs[k] = step.pairs[k];
      npairs = step.q;
      r.eti = step.eti;
      if (step.n >= indkeep) break;
    }
    if (!(first && r.eti > besteti)) break;
    r.eti = besteti;
    first = false;
    indkeep = bestl;
  }
  r.pairs.resize(static_cast<std::size_t>(std::max(npairs, 0)));
  return r;
}

}  // namespace dravo
