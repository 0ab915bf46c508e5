// Region exploration of one analysed element: the regions LAMBDA(n, OMEGA1 - OMEGA2) for n
// growing from min(NMAX, 4) to NMAX (or the one region of an i-TLS element), each with its
// quasi-normal search, candidate pruning, twin pairs and progression step; then the choice of
// the step to report.
#include <algorithm>
#include <string>

#include "driver/exploration/exploration.h"
#include "geometry/geometry.h"
#include "search/search.h"

namespace dravo {

namespace {

bool isZero(const Triple& t) { return t[0] == 0 && t[1] == 0 && t[2] == 0; }

// A fresh pair table holding the analysed element in entry 1.
void startPairTable(ExplorationState& st, const ElementToExplore& el) {
  PairTable& pt = st.pairs;
  pt.npairs = 0;
  pt.pair.fill(TwinPair{});
  TwinPair& first = pt.pair[0];
  if (st.run.ikind != 0) {  // axes: the element is the direction
    first.direction = el.elem;
    first.directionP = el.pelem;
  } else {
    first.plane = el.elem;
    first.planeP = el.pelem;
  }
}

// Steps 4 to 12 of one region; false when the region has no candidate.
bool searchRegion(ExplorationState& st, const ElementToExplore& el) {
  const bool axes = st.run.ikind != 0;
  // Step 4: every node row a region may read, and the indices and obliquities of pairs 1..10.
  clearNodeRows(st.nodes);
  st.nodes.rows.resize(MAXCAND);
  for (int p = 0; p < 10; ++p) {
    st.pairs.pair[p].n = 0;
    st.pairs.pair[p].twinIndex = 0;
    st.pairs.pair[p].obliquity = 0.f;
  }

  // Steps 5 to 7: the real normal of the element, recorded in entry 1.
  const CellMetrics& m = st.cell;
  Vec3 normp = NORMALS(m.gprim, m.grprim, el.pelem, axes);
  Vec3 normc = NORMALS(m.gconv, m.grconv, el.elem, axes);
  if (!(normp[0] > 0.0f || normp[1] > 0.0f || normp[2] > 0.0f))
    for (int i = 0; i < 3; ++i) {
      normp[i] = -normp[i];
      normc[i] = -normc[i];
    }
  TwinPair& first = st.pairs.pair[0];
  (axes ? first.directionNormalP : first.planeNormalP) = normp;
  (axes ? first.directionNormal : first.planeNormal) = normc;

  // Steps 8 and 9: the quasi-normal search (its capacity stops propagate as EngineStop).
  st.cand.ncand = 0;
  const SearchLimits limits{st.run.ikind, st.run.latt, st.nlambda, st.run.omega2};
  ININTR(st.cell, limits, normp, el.pelem, st.cand, st.search);
  if (st.cand.ncand == 0) return false;

  // Steps 10 to 12: order, in-plane directions of the element, dominance removal.
  ORDCAN(st.cand, st.cand.ncand);
  float ang = 0, per1 = 0, per2 = 0;
  INPDIR(axes ? m.grprim : m.gprim, ang, per1, per2, el.pelem, true, st.inplane);
  int count = st.cand.ncand;
  MININOB(st.cand, st.run.omega2, st.nlambda, count, false);
  if (count < st.cand.ncand) ELIMIN(st.cand, count);
  return true;
}

}  // namespace

// The largest twin index of a region, as the I4 field of a LAMBDA.OUT block header holds it.
constexpr long long MAXREGION = 9999;

RegionLimits regionLimits(ExplorationState& st, const ElementToExplore& el) {
  // Step 1.
  st.nmax = st.run.nmax;
  RegionLimits lim{std::min(st.nmax, 4), st.nmax, false};
  // Step 2: an exactly normal rational element fixes the one region to its twin index.
  if (!isZero(el.itlsNormal)) {
    long long fixed = TWINDEX(el.elem, el.itlsNormal).idx;
    if (isRhombohedral(st.run.latt)) fixed = 3 * fixed;
    // The region's twin index heads its block of LAMBDA.OUT (I4), as NMAX does.
    if (fixed > MAXREGION)
      throw EngineError{8, "the element (" + std::to_string(el.elem[0]) + " " +
                               std::to_string(el.elem[1]) + " " + std::to_string(el.elem[2]) +
                               ") has an exactly normal rational element of twin index " +
                               std::to_string(fixed) + ", above the " +
                               std::to_string(MAXREGION) + " that LAMBDA.OUT can record"};
    const int idx = static_cast<int>(fixed);
    if (idx != st.nmax) {
      st.nmax = idx;  // for this element only
      lim.first = idx;
      lim.last = idx;
      lim.fixed = true;
    }
  }
  return lim;
}

void exploreRegions(ExplorationState& st, const ElementToExplore& el,
                    ExplorationObserver& observer, ExplorationOutcome& outcome) {
  // Every element starts afresh: an empty pair table with the element in entry 1, a fresh
  // progression, and LAMBDA.OUT emptied.
  startPairTable(st, el);
  st.nmax = st.run.nmax;
  Progression pg;
  LambdaWriter lambda(st.lambdaPath, pg.steps, st.lambdaMemory);
  const RegionLimits lim = regionLimits(st, el);
  const bool itls = !isZero(el.itlsNormal);
  if (lim.fixed) outcome.fixedRegion = lim.first;

  // The region loop. The first region is always explored; NLAMBDA is left at the region in
  // which a stop rule fired, or at LMAXR + 1 when the loop ran to its end (the retained block
  // is written with NLAMBDA - 1).
  StepEnd end = StepEnd::NextRegion;
  st.nlambda = lim.first;
  for (;;) {  // bounded: NLAMBDA grows by one per region up to LMAXR
    observer.regionStarted(el, st.nlambda);
    if (searchRegion(st, el)) {
      formPairs(st, itls);
      end = progressStep(st, pg, lambda);
      outcome.stoppedBelowOmega1 = pg.stoppedBelowOmega1;
      if (end != StepEnd::NextRegion) break;
    }
    const bool wasLast = st.nlambda >= lim.last;
    ++st.nlambda;
    if (wasLast) break;
  }

  if (end != StepEnd::Reload) {
    try {
      endExploration(st, pg, lambda);
    } catch (...) {
      outcome.retained = pg.retained;  // the rule had spoken before the file failed
      throw;
    }
  }
  outcome.retained = pg.retained;
  if (end == StepEnd::Reload || pg.nsteps != 0) reloadPairs(st, pg);
  outcome.nsteps = pg.nsteps;  // 0: no rational element found
  outcome.eti = pg.eti;
  outcome.steps = std::move(pg.steps);
}

ExplorationOutcome exploreRegions(ExplorationState& st, const ElementToExplore& el,
                                  ExplorationObserver& observer) {
  ExplorationOutcome outcome;
  exploreRegions(st, el, observer, outcome);
  return outcome;
}

}  // namespace dravo
