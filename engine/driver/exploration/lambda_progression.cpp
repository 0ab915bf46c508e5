// Lambda progression: per region step the stop rules (obliquity below OMEGA1, the jump in the
// length of pair 1), the pruning of pairs and the block of the step in LAMBDA.OUT; at the end
// of the exploration the retained-pair rule and the reload of the step to report.

#include "driver/exploration/exploration.h"
#include "search/search.h"

namespace dravo {

float effectiveTwinIndex(ExplorationState& st) {
  if (st.pairs.npairs == 1) return static_cast<float>(st.pairs.pair[0].twinIndex);
  return hybridTwinIndex(st);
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

StepEnd progressStep(ExplorationState& st, Progression& pg, LambdaWriter& lambda) {
  PairTable& pt = st.pairs;
  // Step 1: a sublattice below the lower obliquity bound ends the exploration unwritten.
  if (st.run.omega1 > pt.pair[0].obliquity) {
    pg.stoppedBelowOmega1 = true;
    return StepEnd::EndOfExploration;
  }

  // Step 2: the effective twin index of the step; a single pair always records its own.
  pg.eti = effectiveTwinIndex(st);
  if (pt.npairs == 1 || pg.etibyn[pt.npairs] == 0.0f) pg.etibyn[pt.npairs] = pg.eti;

  // Steps 3 to 5: a better step (or the last region) passes the ratio test and is pruned.
  if (pg.preveti > pg.eti || st.nlambda == st.nmax) {
    const float d = pt.pair[0].d;
    const float r = pg.prevd == 0.0f ? 1.0f : d / pg.prevd;
    if (r > 1.5f && st.cand.ind[0][1] > 6) {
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
  if (pg.etibyn[pt.npairs] == 0.0f) pg.etibyn[pt.npairs] = effectiveTwinIndex(st);
  pg.eti = pg.etibyn[pt.npairs];
  ++pg.nsteps;
  pg.lastl = st.nlambda;
  ORDER(pt, pt.npairs);
  lambda.writeBlock(st.nlambda, pt.npairs, pg.eti, pt);

  // Step 7: a single pair of twin index 1 (merohedry) ends the exploration at once.
  if (pt.npairs == 1 && pt.pair[0].twinIndex == 1) {
    lambda.close();
    return StepEnd::Reload;
  }
  return StepEnd::NextRegion;
}

void endExploration(ExplorationState& st, Progression& pg, LambdaWriter& lambda) {
  lambda.close();
  PairTable& pt = st.pairs;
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
  LambdaWriter rewrite(st.lambdaPath, pg.steps, st.lambdaMemory);
  rewrite.writeBlock(st.nlambda - 1, 1, pg.eti, pt);
  rewrite.close();
}

void reloadPairs(ExplorationState& st, Progression& pg) {
  int indkeep = pg.lastl;  // for the stop of the ratio test: the previous step
  int bestl = 1000;
  float besteti = 100.0f;
  bool first = true;
  auto unreadable = [&](const std::string& why) {
    return EngineStop{exit_status::FAILURE, "cannot read " + st.lambdaPath + ": " + why};
  };
  // At most two passes over the steps as the file holds them: the second with FIRST false.
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t next = 0;
    for (;;) {  // every step read moves on: ends after the last step at the latest
      if (next == pg.steps.size()) throw unreadable("the file ends before the block header");
      const RegionStep& step = pg.steps[next++];
      if (!step.readable) throw unreadable(step.why);  // (writeBlock keeps only readable steps)
      // Strictly smaller: the first block of smallest effective twin index wins.
      if (first && step.eti < besteti) {
        besteti = step.eti;
        bestl = step.n;
      }
      if (step.n == indkeep)
        for (int k = 0; k < step.q; ++k) st.pairs.pair[k] = step.pairs[k];
      st.pairs.npairs = step.q;
      pg.eti = step.eti;
      if (step.n >= indkeep) break;
    }
    if (!(first && pg.eti > besteti)) return;
    pg.eti = besteti;
    first = false;
    indkeep = bestl;
  }
}

}  // namespace dravo
