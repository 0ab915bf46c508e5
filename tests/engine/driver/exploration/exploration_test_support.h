// Hand-built engine states for the tests of the region exploration, the twin pairs, the hybrid
// twin count and the lambda progression.
#pragma once

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "driver/exploration/exploration.h"
#include "driver/report/report.h"
#include "geometry/geometry.h"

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
  st.run.ikind = ikind;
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

// The stages with the report and console lines the run renders for what they found.
class BannerWriter : public ExplorationObserver {
 public:
  BannerWriter(const RunParams& run, const Output& out) : run_(run), out_(out) {}
  void regionStarted(const ElementToExplore& el, int nlambda) override {
    writeRegionBanner(run_, el, nlambda, out_);
  }

 private:
  const RunParams& run_;
  const Output& out_;
};

inline RegionLimits regionLimitsReported(ExplorationState& st, const ElementToExplore& el,
                                         const Output& out) {
  const RegionLimits lim = regionLimits(st, el);
  if (lim.fixed) writeRegionFixed(lim.first, st.run.omega2, out);
  return lim;
}

inline ExplorationOutcome exploreRegionsReported(ExplorationState& st, const ElementToExplore& el,
                                                 const Output& out) {
  BannerWriter banners(st.run, out);
  const ExplorationOutcome o = exploreRegions(st, el, banners);
  if (o.fixedRegion) writeRegionFixed(*o.fixedRegion, st.run.omega2, out);
  if (o.stoppedBelowOmega1) writeStoppedBelowOmega1(st.run.omega1, out);
  if (o.retained) writeRetainedPair(*o.retained, out);
  return o;
}

inline StepEnd progressStepReported(ExplorationState& st, Progression& pg, LambdaWriter& lambda,
                                    const Output& out) {
  const StepEnd end = progressStep(st, pg, lambda);
  if (pg.stoppedBelowOmega1) writeStoppedBelowOmega1(st.run.omega1, out);
  return end;
}

inline void endExplorationReported(ExplorationState& st, Progression& pg, LambdaWriter& lambda,
                                   const Output& out) {
  endExploration(st, pg, lambda);
  if (pg.retained) writeRetainedPair(*pg.retained, out);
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

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh scratch directory for one test; removed with its files on destruction.
class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/dravo-region-XXXXXX";
    const char* d = mkdtemp(tmpl);
    path_ = d ? d : "/tmp";
  }
  ~ScratchDir() {
    std::remove((path_ + "/LAMBDA.OUT").c_str());
    rmdir(path_.c_str());
  }
  std::string lambda() const { return path_ + "/LAMBDA.OUT"; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace dravo::testing
