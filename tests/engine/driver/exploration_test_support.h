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

// The metrics of a cell as the cell report derives them: the direct metric from the lengths
// and the cosines (cut to 0 below 1e-6), the reciprocal one from a*, b*, c* and the reciprocal
// cosines; the primitive cell through C2PFACT x CONV2PRIM.
inline CellMetrics metricsOf(float a, float b, float c, float alpha, float beta, float gamma,
                             int latt) {
  const float k = 1.0f / RADDEG;
  auto cut = [](float v) { return std::abs(v) < 1.0e-6f ? 0.f : v; };
  auto metric = [](float x, float y, float z, float ca, float cb, float cg) {
    Mat3 g{};
    g[at(1, 1)] = x * x;
    g[at(2, 2)] = y * y;
    g[at(3, 3)] = z * z;
    g[at(1, 2)] = g[at(2, 1)] = x * y * cg;
    g[at(1, 3)] = g[at(3, 1)] = x * z * cb;
    g[at(2, 3)] = g[at(3, 2)] = y * z * ca;
    return g;
  };
  auto reciprocal = [&](float x, float y, float z, float ca, float cb, float cg, float sa,
                        float sb, float sg, float v) {
    const float as = y * z * sa / v, bs = x * z * sb / v, cs = x * y * sg / v;
    const float cas = (cb * cg - ca) / (sb * sg);
    const float cbs = (cg * ca - cb) / (sg * sa);
    const float cgs = (ca * cb - cg) / (sa * sb);
    return metric(as, bs, cs, cas, cbs, cgs);
  };
  CellMetrics m;
  const float ca = cut(std::cos(alpha * k)), cb = cut(std::cos(beta * k)),
              cg = cut(std::cos(gamma * k));
  const float sa = cut(std::sin(alpha * k)), sb = cut(std::sin(beta * k)),
              sg = cut(std::sin(gamma * k));
  m.gconv = metric(a, b, c, ca, cb, cg);
  m.vconv = std::sqrt(DET3(m.gconv));
  m.grconv = reciprocal(a, b, c, ca, cb, cg, sa, sb, sg, m.vconv);
  if (latt == 1) {
    m.tprim = IDENTITY3;
    m.gprim = m.gconv;
    m.grprim = m.grconv;
    return m;
  }
  const LatticeType& t = latticeType(latt);
  for (int i = 0; i < 9; ++i) m.tprim[i] = t.c2pfact * static_cast<float>(t.conv2prim[i]);
  m.gprim = METTRAN(m.gconv, m.tprim);
  const Mat3& g = m.gprim;
  const float ap = std::sqrt(g[at(1, 1)]), bp = std::sqrt(g[at(2, 2)]), cp = std::sqrt(g[at(3, 3)]);
  const float alp = std::acos(g[at(2, 3)] / (bp * cp)) * RADDEG;
  const float bep = std::acos(g[at(1, 3)] / (ap * cp)) * RADDEG;
  const float gap = std::acos(g[at(1, 2)] / (ap * bp)) * RADDEG;
  const float vp = std::sqrt(DET3(g));
  m.grprim = reciprocal(ap, bp, cp, g[at(2, 3)] / (bp * cp), g[at(1, 3)] / (ap * cp),
                        g[at(1, 2)] / (ap * bp), std::sin(alp * k), std::sin(bep * k),
                        std::sin(gap * k), vp);
  return m;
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
