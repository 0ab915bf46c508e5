// Hand-built engine states for the tests of the region exploration, the twin pairs, the hybrid
// twin count and the lambda progression.
#pragma once

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/exploration.h"
#include "output/report.h"
#include "lattice/lattice.h"

namespace dravo {

// What the tests hand-build for the stages of one element's exploration: the run and cell, the
// region, and the tables the stages read and return (the stages themselves take these as
// values; the adapters below pass them in and put the results back).
struct ExplorationState {
  RunParams run;
  CellMetrics cell;
  int nmax = 0;     // the element's twin-index limit
  int nlambda = 0;  // the region
  CandidateTable cand;
  PairTable pairs;
  NodeTable nodes{std::vector<NodeRow>(MAXCAND), 0};
  InPlane inplane;
};

}  // namespace dravo

namespace dravo::testing {

// Console and report captured in strings.
struct CapturedOutput {
  std::ostringstream console, report;
  Output out{console, &report};
};

// The metrics of a cell as the cell report derives them.
inline CellMetrics metricsOf(float a, float b, float c, float alpha, float beta, float gamma,
                             int latt) {
  return cellMetrics(a, b, c, alpha, beta, gamma, latt);
}

// A primitive cubic cell of edge 1 (all four metrics the identity).
inline ExplorationState unitCubeState(int ikind) {
  ExplorationState st;
  st.cell.gconv = st.cell.grconv = st.cell.gprim = st.cell.grprim = IDENTITY3;
  st.cell.tprim = IDENTITY3;
  st.run.igroup = 53;
  st.run.latt = 1;
  st.run.kind = elementKindOf(ikind);
  st.run.nmax = 20;
  st.nlambda = 4;
  st.run.omega1 = 0.f;
  st.run.omega2 = 5.f;
  return st;
}

// Candidate k (from 1) with primitive = conventional indices; obliquity in degrees.
inline void setCandidate(ExplorationState& st, int k, const Triple& t, int n, int idx, float oblDeg) {
  st.cand.candp[k - 1] = t;
  st.cand.candc[k - 1] = t;
  st.cand.ind[k - 1] = {n, idx};
  st.cand.obl[k - 1] = oblDeg / RADDEG;
  if (st.cand.ncand < k) st.cand.ncand = k;
}

// An observer that hears nothing and never cancels.
class Silent : public ExplorationObserver {
 public:
  bool regionStarted(const ElementToExplore&, int) override { return true; }
};

// The stages with the report and console lines the run renders for what they found.
class BannerWriter : public ExplorationObserver {
 public:
  BannerWriter(const RunParams& run, const Output& out) : run_(run), out_(out) {}
  bool regionStarted(const ElementToExplore& el, int nlambda) override {
    writeRegionBanner(run_, el, nlambda, out_);
    return true;
  }

 private:
  const RunParams& run_;
  const Output& out_;
};

// A pair table holding `pairs` from entry 1 on.
inline PairTable tableOf(const std::vector<TwinPair>& pairs) {
  PairTable t;
  for (std::size_t k = 0; k < pairs.size(); ++k) t.pair[k] = pairs[k];
  t.npairs = static_cast<int>(pairs.size());
  return t;
}

inline RegionLimits regionLimitsReported(ExplorationState& st, const ElementToExplore& el,
                                         const Output& out) {
  const RegionLimits lim = regionLimits(st.run, el);
  st.nmax = lim.nmax;
  if (lim.fixed) writeRegionFixed(lim.first, st.run.omega2, out);
  return lim;
}

// The region loop with the report lines of what it found; its pairs into st.pairs. A failure
// is thrown again, as the run driver reports it.
inline ExplorationOutcome exploreRegionsReported(ExplorationState& st, const ElementToExplore& el,
                                                 const Output& out) {
  BannerWriter banners(st.run, out);
  const ExplorationOutcome o = exploreRegions(st.run, st.cell, el, banners);
  st.nmax = o.nmax;
  st.pairs = tableOf(o.pairs);
  if (o.fixedRegion) writeRegionFixed(*o.fixedRegion, st.run.omega2, out);
  if (o.stoppedBelowOmega1) writeStoppedBelowOmega1(st.run.omega1, out);
  if (o.retained) writeRetainedPair(*o.retained, out);
  if (o.error) throw *o.error;
  return o;
}

// Pair formation on the candidates and in-plane directions of st, with the element in entry 1
// of st.pairs; the pairs into st.pairs. Returns NPAIRS.
inline int formPairsIn(ExplorationState& st, bool itls) {
  const FormedPairs f = formPairs(st.run, st.cell, st.nlambda,
                                  RegionCandidates{st.cand, st.inplane}, st.pairs.pair[0], itls);
  for (std::size_t k = 0; k < f.pairs.size(); ++k) st.pairs.pair[k] = f.pairs[k];
  st.pairs.npairs = static_cast<int>(f.pairs.size());
  return st.pairs.npairs;
}

inline float hybridTwinIndexOf(const ExplorationState& st) {
  return hybridTwinIndex(st.run, st.cell, st.pairs, st.inplane);
}

// The region of st as a progression step reads it (candidate 1 of st.cand as the one left by
// the node analysis).
inline RegionInProgress regionOf(const ExplorationState& st) {
  return {st.nlambda, st.nmax, st.inplane, st.cand.ind[0][1]};
}

inline StepEnd progressStepReported(ExplorationState& st, Progression& pg, const Output& out) {
  Silent silent;
  const StepEnd end = progressStep(st.run, st.cell, regionOf(st), st.pairs, pg, silent);
  if (pg.stoppedBelowOmega1) writeStoppedBelowOmega1(st.run.omega1, out);
  return end;
}

inline void endExplorationReported(ExplorationState& st, Progression& pg, const Output& out) {
  Silent silent;
  endExploration(st.nlambda, st.pairs, pg, silent);
  if (pg.retained) writeRetainedPair(*pg.retained, out);
}

// The reload into st.pairs and pg.eti.
inline void reloadInto(ExplorationState& st, Progression& pg) {
  ReloadedStep r = reloadPairs(pg.steps, pg.lastl, st.pairs);
  for (std::size_t k = 0; k < r.pairs.size(); ++k) st.pairs.pair[k] = r.pairs[k];
  st.pairs.npairs = static_cast<int>(r.pairs.size());
  pg.eti = r.eti;
}

// A pair's integers in the order of the records of LAMBDA.OUT: (hkl), [uvw] in the primitive
// cell, N, twin index; (hkl), [uvw] in the conventional cell.
inline std::array<int, 8> primitiveRecord(const TwinPair& p) {
  return {p.planeP[0], p.planeP[1], p.planeP[2], p.directionP[0], p.directionP[1],
          p.directionP[2], p.n, p.twinIndex};
}
inline std::array<int, 6> conventionalRecord(const TwinPair& p) {
  return {p.plane[0], p.plane[1], p.plane[2], p.direction[0], p.direction[1], p.direction[2]};
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace dravo::testing
