// Region exploration of one analysed element: the regions LAMBDA(n, OMEGA1 - OMEGA2) for n
// growing from min(NMAX, 4) to NMAX (or the one region of an i-TLS element), each with its
// quasi-normal search, candidate pruning, twin pairs and progression step; then the choice of
// the step to report.
#include <algorithm>
#include <string>

#include "analysis/exploration.h"
#include "lattice/lattice.h"
#include "search/search.h"

namespace dravo {

namespace {

bool isZero(const Triple& t) { return t[0] == 0 && t[1] == 0 && t[2] == 0; }

// A fresh pair table holding the analysed element in entry 1.
PairTable startPairTable(const RunParams& run, const ElementToExplore& el) {
  PairTable pt;
  TwinPair& first = pt.pair[0];
  if (run.kind == ElementKind::Axis) {  // axes: the element is the direction
    first.direction = el.elem;
    first.directionP = el.pelem;
  } else {
    first.plane = el.elem;
    first.planeP = el.pelem;
  }
  return pt;
}

// Steps 4 and 7 of a region, on the pair table the loop carries: the indices and obliquities
// of pairs 1..10 cleared, the element's normals recorded in entry 1. (What is left there when
// the region has no candidate is what the retained-pair rule reads.)
void startRegion(PairTable& pt, const TwinPair& element, ElementKind kind) {
  for (int p = 0; p < 10; ++p) {
    pt.pair[p].n = 0;
    pt.pair[p].twinIndex = 0;
    pt.pair[p].obliquity = 0.f;
  }
  TwinPair& first = pt.pair[0];
  if (kind == ElementKind::Axis) {
    first.directionNormalP = element.directionNormalP;
    first.directionNormal = element.directionNormal;
  } else {
    first.planeNormalP = element.planeNormalP;
    first.planeNormal = element.planeNormal;
  }
}

// The pairs of a region in the pair table, from entry 1 on (later entries stay as they are);
// the table grows when a region forms more pairs than it holds.
void takePairs(PairTable& pt, const std::vector<TwinPair>& pairs) {
  if (pt.pair.size() < pairs.size()) pt.pair.resize(std::max(pairs.size(), 2 * pt.pair.size()));
  std::copy(pairs.begin(), pairs.end(), pt.pair.begin());
  pt.npairs = static_cast<int>(pairs.size());
}

// The regions of one element, into `outcome` and the progression `pg` (fresh) as the
// exploration goes.
void exploreInto(const RunParams& run, const CellMetrics& cell, const ElementToExplore& el,
                 ExplorationObserver& observer, Progression& pg, ExplorationOutcome& outcome) {
  // Every element starts afresh: an empty pair table with the element in entry 1, a fresh
  // progression and search scratch, and no step recorded.
  PairTable pairs = startPairTable(run, el);
  SearchState search;
  search.explored.reserve(MAXEXPLORED);
  // The candidate table of every region of the element, emptied as each region starts.
  RegionCandidates found;
  if (!observer.started()) throw ExplorationCancelled{};
  const RegionLimits lim = regionLimits(run, el);
  // Room for the regions of an ordinary element in one piece (most end well before NMAX 9999).
  outcome.regions.reserve(static_cast<std::size_t>(std::clamp(lim.last - lim.first + 1, 1, 64)));
  outcome.nmax = lim.nmax;
  if (lim.fixed) outcome.fixedRegion = lim.first;
  const bool itls = !isZero(el.itlsNormal);
  const TwinPair element = elementEntry(run, cell, el);
  const Vec3& normalP =
      run.kind == ElementKind::Axis ? element.directionNormalP : element.planeNormalP;

  // The region loop. The first region is always explored; NLAMBDA is left at the region in
  // which a stop rule fired, or at LMAXR + 1 when the loop ran to its end (the retained block
  // is written with NLAMBDA - 1).
  StepEnd end = StepEnd::NextRegion;
  int nlambda = lim.first;
  for (;;) {  // bounded: NLAMBDA grows by one per region up to LMAXR
    outcome.regions.push_back(nlambda);
    if (!observer.regionStarted(el, nlambda)) throw ExplorationCancelled{};
    startRegion(pairs, element, run.kind);
    if (searchRegion(run, cell, nlambda, el, normalP, search, found)) {
      const InPlane inplane = found.inplane;
      // formPairs works on the candidates in place: their room stays for the next region.
      const FormedPairs formed = formPairs(run, cell, nlambda, std::move(found), element, itls);
      takePairs(pairs, formed.pairs);
      const RegionInProgress region{nlambda, lim.nmax, inplane, formed.leadingCandidateTwinIndex};
      end = progressStep(run, cell, region, pairs, pg, observer);
      outcome.stoppedBelowOmega1 = pg.stoppedBelowOmega1;
      if (end != StepEnd::NextRegion) break;
    }
    const bool wasLast = nlambda >= lim.last;
    ++nlambda;
    if (wasLast) break;
  }

  if (end != StepEnd::Reload) endExploration(nlambda, pairs, pg, observer);
  outcome.eti = pg.eti;
  if (end == StepEnd::Reload || pg.nsteps != 0) {
    ReloadedStep reloaded = reloadPairs(pg.steps, pg.lastl, pairs);
    outcome.pairs = std::move(reloaded.pairs);
    outcome.eti = reloaded.eti;
  } else {
    outcome.pairs.assign(pairs.pair.begin(), pairs.pair.begin() + pairs.npairs);
  }
  outcome.nsteps = pg.nsteps;  // 0: no rational element found
}

}  // namespace

TwinPair elementEntry(const RunParams& run, const CellMetrics& cell, const ElementToExplore& el) {
  const bool axes = run.kind == ElementKind::Axis;
  TwinPair first;
  (axes ? first.direction : first.plane) = el.elem;
  (axes ? first.directionP : first.planeP) = el.pelem;
  // Steps 5 to 7: the real normal of the element.
  Vec3 normp = NORMALS(cell.gprim, cell.grprim, el.pelem, axes);
  Vec3 normc = NORMALS(cell.gconv, cell.grconv, el.elem, axes);
  if (!(normp[0] > 0.0f || normp[1] > 0.0f || normp[2] > 0.0f))
    for (int i = 0; i < 3; ++i) {
      normp[i] = -normp[i];
      normc[i] = -normc[i];
    }
  (axes ? first.directionNormalP : first.planeNormalP) = normp;
  (axes ? first.directionNormal : first.planeNormal) = normc;
  return first;
}

bool searchRegion(const RunParams& run, const CellMetrics& cell, int nlambda,
                  const ElementToExplore& el, const Vec3& normalP, SearchState& search,
                  RegionCandidates& found) {
  const bool axes = run.kind == ElementKind::Axis;
  // Steps 8 and 9: the quasi-normal search (its capacity stops propagate as Error{2}).
  CandidateTable& cand = found.cand;
  cand.clear();
  found.inplane = InPlane{};
  const SearchLimits limits{run.kind, run.latt, nlambda, run.omega2, run.capacity};
  ININTR(cell, limits, normalP, el.pelem, cand, search);
  if (cand.ncand == 0) return false;

  // Steps 10 to 12: order, in-plane directions of the element, dominance removal.
  ORDCAN(cand, cand.ncand);
  float ang = 0, per1 = 0, per2 = 0;
  INPDIR(axes ? cell.grprim : cell.gprim, ang, per1, per2, el.pelem, true, found.inplane);
  int count = cand.ncand;
  MININOB(cand, run.omega2, nlambda, count, false);
  if (count < cand.ncand) ELIMIN(cand, count);
  return true;
}

// The largest twin index of a region, as the I4 field of a LAMBDA.OUT block header holds it.
constexpr long long MAXREGION = 9999;

RegionLimits regionLimits(const RunParams& run, const ElementToExplore& el) {
  // Step 1.
  RegionLimits lim{std::min(run.nmax, 4), run.nmax, false, run.nmax};
  // Step 2: an exactly normal rational element fixes the one region to its twin index.
  if (!isZero(el.itlsNormal)) {
    const int fixed = el.itlsTwinIndex;
    // The region's twin index heads its block of LAMBDA.OUT (I4), as NMAX does.
    if (fixed > MAXREGION)
      throw Error{8, "the element (" + std::to_string(el.elem[0]) + " " +
                               std::to_string(el.elem[1]) + " " + std::to_string(el.elem[2]) +
                               ") has an exactly normal rational element of twin index " +
                               std::to_string(fixed) + ", above the " +
                               std::to_string(MAXREGION) + " that LAMBDA.OUT can record"};
    if (fixed != run.nmax) lim = {fixed, fixed, true, fixed};  // for this element only
  }
  return lim;
}

ExplorationOutcome exploreRegions(const RunParams& run, const CellMetrics& cell,
                                  const ElementToExplore& el, ExplorationObserver& observer) {
  ExplorationOutcome outcome;
  outcome.nmax = run.nmax;
  Progression pg;
  try {
    exploreInto(run, cell, el, observer, pg, outcome);
  } catch (const Error& e) {
    outcome.error = e;
  } catch (const ExplorationCancelled&) {
    outcome.cancelled = true;
  }
  outcome.retained = pg.retained;  // also when the rule spoke before a failure
  outcome.steps = std::move(pg.steps);
  return outcome;
}

}  // namespace dravo
