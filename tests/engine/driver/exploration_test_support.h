// Hand-built engine states for the tests of the region exploration, the twin pairs, the hybrid
// twin count and the lambda progression.
#pragma once

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "driver/exploration.h"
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
inline EngineState unitCubeState(int ikind) {
  EngineState st;
  st.cell.gconv = st.cell.grconv = st.cell.gprim = st.cell.grprim = IDENTITY3;
  st.cell.tprim = IDENTITY3;
  st.run.igroup = 53;
  st.run.latt = 1;
  st.run.ikind = ikind;
  st.run.nmax = 20;
  st.run.nlambda = 4;
  st.run.omega1 = 0.f;
  st.run.omega2 = 5.f;
  return st;
}

// Candidate k (from 1) with primitive = conventional indices; obliquity in degrees.
inline void setCandidate(EngineState& st, int k, const Triple& t, int n, int idx, float oblDeg) {
  st.cand.candp[k - 1] = t;
  st.cand.candc[k - 1] = t;
  st.cand.ind[k - 1] = {n, idx};
  st.cand.obl[k - 1] = oblDeg / RADDEG;
  if (st.cand.ncand < k) st.cand.ncand = k;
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
