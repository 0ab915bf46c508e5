// End to end: every printed final twin-lattice cell generates exactly the twin lattice of its
// pair, checked by the exact audit (report_audit.h) on generated records that reach rhombic
// (centred rectangular) meshes in every crystal family, with odd and even N, on P, centred and R
// lattices; and the family of the idealised twin lattice of the pairs whose cell starts from the
// primitive basis of a rhombic mesh, re-derived here from the symmetry of that lattice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "engine_runner.h"
#include "report_audit.h"

namespace dravo::test {
namespace {

// A record of INPUT.IN with a range of planes (or axes) around planes with rhombic meshes: a
// centred face of the lattice, or two equal lengths in a primitive cell.
struct SweepRecord {
  const char* family;
  const char* lattice;  // "P", "centred" or "R"
  const char* what;
  const char* record;
};

// clang-format off
const SweepRecord kSweep[] = {
    {"triclinic", "P", "P, a = b: (001)", "2 1 0 5.0 5.0 7.3 84 97 77 0 1 0 1 1 1 20 0. 5. 0.5"},
    {"triclinic", "centred", "C: (001)", "2 7 0 8.137 12.785 7.159 94.26 116.60 87.71 0 0 0 1 1 1 20 0. 5. 0.5"},
    {"monoclinic", "centred", "C: (001), (110)", "9 7 0 8.562 12.996 7.193 90. 116.01 90. 0 1 0 1 0 1 20 0. 5. 0.5"},
    {"monoclinic", "P", "P, a = c: (010)", "9 1 0 6.1 7.3 6.1 90. 103.5 90. 0 1 0 1 0 1 20 0. 5. 0.5"},
    {"orthorhombic", "centred", "C: (001)", "16 7 0 5.1 8.3 6.7 90 90 90 0 1 0 1 0 1 20 0. 5. 0.5"},
    {"orthorhombic", "centred", "I: (110), (011), (101)", "16 2 0 5.1 8.3 6.7 90 90 90 0 1 0 1 0 1 20 0. 5. 0.5"},
    {"orthorhombic", "centred", "F: (001), (110)", "16 4 0 5.1 8.3 6.7 90 90 90 0 1 0 1 0 1 20 0. 5. 0.5"},
    {"tetragonal", "P", "P: (111), (011)", "24 1 0 4.5 4.5 3.1 90 90 90 0 1 0 1 0 1 20 0. 5. 0.5"},
    {"tetragonal", "centred", "I: (101), (110)", "24 2 0 6.607 6.607 5.982 90 90 90 0 1 0 1 0 1 20 0. 5. 0.5"},
    {"hexagonal", "P", "P: (101), (011)", "48 1 0 3.25 3.25 5.2 90 90 120 0 1 0 1 0 1 20 0. 5. 0.5"},
    {"hexagonal", "R", "R obverse, hexagonal axes", "37 3 0 4.759 4.759 12.991 90. 90. 120. 0 1 0 1 -1 1 20 0. 5. 0.25"},
    {"hexagonal", "R", "R reverse, hexagonal axes", "37 8 0 4.99 4.99 17.062 90. 90. 120. 0 1 0 1 -1 1 20 0. 5. 0.25"},
    {"hexagonal", "R", "R, rhombohedral axes", "38 3 0 6.375 6.375 6.375 46.08 46.08 46.08 0 1 0 1 -1 1 20 0. 5. 0.5"},
    {"cubic", "P", "P: planes up to (1 1 2)", "53 1 0 4.1 4.1 4.1 90 90 90 0 1 0 1 0 2 20 0. 5. 0.1"},
    {"cubic", "P", "P: (122)", "53 1 0 4.1 4.1 4.1 90 90 90 1 1 2 2 2 2 20 0. 5. 0.1"},
    {"cubic", "centred", "I: (110)", "53 2 0 2.8665 2.8665 2.8665 90 90 90 0 1 0 1 0 2 20 0. 5. 0.1"},
    {"cubic", "centred", "F", "53 4 0 5.463 5.463 5.463 90 90 90 0 1 0 1 0 2 20 0. 5. 0.1"},
};
// clang-format on

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "\n  " + x;
  return s;
}

TEST(TwinLatticeSweep, EveryPrintedCellGeneratesTheTwinLattice) {
  // Rhombic-mesh blocks met, by crystal family and by lattice kind, and by the parity of N.
  std::map<std::string, std::array<int, 2>> byFamily, byLattice;
  for (const SweepRecord& r : kSweep) {
    SCOPED_TRACE(std::string(r.family) + " " + r.what + ": " + r.record);
    const std::string input = std::string("sweep\n") + r.record + "\n";
    const EngineRun run = runEngine(input);
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const AuditSummary s = auditReport(input, run.report);
    EXPECT_TRUE(s.failures.empty()) << joined(s.failures);
    EXPECT_TRUE(s.findings.empty()) << joined(s.findingDetails);
    EXPECT_GE(s.latticeBlocks, 1);
    for (auto* table : {&byFamily[r.family], &byLattice[r.lattice]}) {
      (*table)[0] += s.rhombicOddN;
      (*table)[1] += s.rhombicEvenN;
    }
  }
  EXPECT_EQ(byFamily.size(), 6u);
  EXPECT_EQ(byLattice.size(), 3u);
  for (const auto* table : {&byFamily, &byLattice})
    for (const auto& [name, n] : *table) {
      EXPECT_GE(n[0], 1) << name << ": a rhombic mesh with an odd N";
      EXPECT_GE(n[1], 1) << name << ": a rhombic mesh with an even N";
    }
}

// ---------------------------------------------------------------------------------------------
// The family of the idealised twin lattice of the pairs whose cell starts from the primitive
// basis of a rhombic mesh, from the symmetry of that lattice, in double precision with this
// file's own arithmetic: the mesh of the plane, the direction made exactly normal to it with its
// length kept, and the node of layer n with its in-plane offset kept. Its point group has 4
// operations (2/m: monoclinic), while the lattice spanned by the rectangular cell of the mesh
// and the normal direction, the sublattice of index 2n that the cell (D1, [uvw], D2) describes,
// has 8 (mmm: orthorhombic).

using V3 = std::array<double, 3>;
using M3 = std::array<std::array<double, 3>, 3>;  // m[row][column]

double form(const M3& g, const V3& x, const V3& y) {
  double s = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += x[i] * g[i][j] * y[j];
  return s;
}
V3 add(const V3& x, const V3& y, double f = 1) {
  return {x[0] + f * y[0], x[1] + f * y[1], x[2] + f * y[2]};
}

// Metric of the basis b (vectors in the coordinates of g).
M3 metricOfBasis(const M3& g, const std::array<V3, 3>& b) {
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = form(g, b[i], b[j]);
  return r;
}

// Number of lattice symmetry operations of the lattice with metric g: integer matrices with
// columns of coefficients up to 3 in a size-reduced basis that keep every scalar product
// (relative 1e-9: exact symmetry, no tolerance on pseudo-symmetry).
int symmetryOrder(M3 g) {
  // Size reduction b_i -= round(g_ij / g_jj) b_j until nothing changes (bounded).
  for (int pass = 0; pass < 100; ++pass) {
    bool changed = false;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (i == j) continue;
        const double mu = std::round(g[i][j] / g[j][j]);
        if (mu == 0) continue;
        changed = true;
        // b_i' = b_i - mu b_j: row and column i of g change.
        M3 n = g;
        for (int k = 0; k < 3; ++k) n[i][k] = n[k][i] = g[i][k] - mu * g[j][k];
        n[i][i] = g[i][i] - 2 * mu * g[i][j] + mu * mu * g[j][j];
        g = n;
      }
    if (!changed) break;
  }
  const double scale = std::max({g[0][0], g[1][1], g[2][2]});
  auto same = [&](double x, double y) { return std::fabs(x - y) <= 1e-9 * scale; };
  std::array<std::vector<V3>, 3> images;  // vectors as long as each basis vector
  for (int x = -3; x <= 3; ++x)
    for (int y = -3; y <= 3; ++y)
      for (int z = -3; z <= 3; ++z) {
        const V3 v{double(x), double(y), double(z)};
        for (int i = 0; i < 3; ++i)
          if (same(form(g, v, v), g[i][i])) images[i].push_back(v);
      }
  int order = 0;
  for (const V3& a : images[0])
    for (const V3& b : images[1]) {
      if (!same(form(g, a, b), g[0][1])) continue;
      for (const V3& c : images[2]) {
        if (!same(form(g, a, c), g[0][2]) || !same(form(g, b, c), g[1][2])) continue;
        const double det = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                           a[2] * (b[0] * c[1] - b[1] * c[0]);
        if (std::fabs(std::fabs(det) - 1) < 1e-9) ++order;
      }
    }
  return order;
}

struct IdealCase {
  const char* what;
  double a, b, c, alpha, beta, gamma;
  std::array<V3, 3> primitive;  // primitive basis, columns in conventional coordinates
  V3 hkl, uvw;                  // conventional indices
};

struct IdealOrders {
  int twinLattice = 0, rectangularSublattice = 0;
  long long n = 0, bigN = 0;
};

IdealOrders idealOrders(const IdealCase& ic) {
  const double d = 3.14159265358979323846 / 180;
  const double ca = std::cos(ic.alpha * d), cb = std::cos(ic.beta * d), cg = std::cos(ic.gamma * d);
  const M3 gconv{{{ic.a * ic.a, ic.a * ic.b * cg, ic.a * ic.c * cb},
                  {ic.a * ic.b * cg, ic.b * ic.b, ic.b * ic.c * ca},
                  {ic.a * ic.c * cb, ic.b * ic.c * ca, ic.c * ic.c}}};
  const M3 gp = metricOfBasis(gconv, ic.primitive);
  // Primitive indices: h'_j = h . p_j; u = P u' (P columns), solved by Cramer's rule.
  std::array<long long, 3> h{}, u{};
  for (int j = 0; j < 3; ++j) {
    double s = 0;
    for (int i = 0; i < 3; ++i) s += ic.hkl[i] * ic.primitive[j][i];
    h[j] = std::llround(6 * s);
  }
  const auto& p = ic.primitive;
  auto det3 = [](const V3& x, const V3& y, const V3& z) {
    return x[0] * (y[1] * z[2] - y[2] * z[1]) - y[0] * (x[1] * z[2] - x[2] * z[1]) +
           z[0] * (x[1] * y[2] - x[2] * y[1]);
  };
  const double dp = det3(p[0], p[1], p[2]);
  u[0] = std::llround(det3(ic.uvw, p[1], p[2]) / dp);
  u[1] = std::llround(det3(p[0], ic.uvw, p[2]) / dp);
  u[2] = std::llround(det3(p[0], p[1], ic.uvw) / dp);
  auto reduce = [](std::array<long long, 3>& t) {
    const long long g = std::gcd(std::gcd(std::llabs(t[0]), std::llabs(t[1])), std::llabs(t[2]));
    for (auto& x : t) x /= g;
  };
  reduce(h);
  reduce(u);
  IdealOrders out;
  out.bigN = std::llabs(h[0] * u[0] + h[1] * u[1] + h[2] * u[2]);
  out.n = out.bigN % 2 == 0 ? out.bigN / 2 : out.bigN;
  // Mesh basis (cross product +-h) and a node of layer n, by bounded searches.
  std::vector<V3> in;
  V3 node{};
  bool haveNode = false;
  for (int x = -30; x <= 30; ++x)
    for (int y = -30; y <= 30; ++y)
      for (int z = -30; z <= 30; ++z) {
        const long long layer = h[0] * x + h[1] * y + h[2] * z;
        if (layer == 0 && (x || y || z) && std::abs(x) + std::abs(y) + std::abs(z) <= 8)
          in.push_back({double(x), double(y), double(z)});
        if (layer == out.n && !haveNode) node = {double(x), double(y), double(z)}, haveNode = true;
      }
  V3 m1{}, m2{};
  bool found = false;
  for (size_t i = 0; i < in.size() && !found; ++i)
    for (size_t j = i + 1; j < in.size() && !found; ++j) {
      const V3 &x = in[i], &y = in[j];
      const V3 c{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
      if (std::fabs(std::fabs(c[0] * h[0] + c[1] * h[1] + c[2] * h[2]) -
                    double(h[0] * h[0] + h[1] * h[1] + h[2] * h[2])) < 1e-9 &&
          c[0] * h[1] == c[1] * h[0] && c[1] * h[2] == c[2] * h[1] && c[0] * h[2] == c[2] * h[0])
        m1 = x, m2 = y, found = true;
    }
  if (!found || !haveNode) return out;
  // Gauss reduction of the mesh, then the two equal directions of the rhombus.
  for (int pass = 0; pass < 100; ++pass) {
    if (form(gp, m2, m2) < form(gp, m1, m1)) std::swap(m1, m2);
    const double mu = std::round(form(gp, m1, m2) / form(gp, m1, m1));
    if (mu == 0) break;
    m2 = add(m2, m1, -mu);
  }
  if (form(gp, m1, m2) < 0) m2 = add({0, 0, 0}, m2, -1);
  const V3 rp = std::fabs(form(gp, m1, m1) - form(gp, m2, m2)) < 1e-9 * form(gp, m2, m2)
                    ? m1
                    : add(m2, m1, -1);
  const V3 rq = m2;
  const V3 uv{double(u[0]), double(u[1]), double(u[2])};
  const double uu = form(gp, uv, uv);
  // Idealised twin lattice (m1, m2, node): the node's offset in the plane is kept, its height
  // is n/N of the direction made normal.
  const V3 offset = add(node, uv, -double(out.n) / double(out.bigN));
  M3 ideal = metricOfBasis(gp, {m1, m2, offset});
  ideal[2][2] += uu * double(out.n * out.n) / double(out.bigN * out.bigN);
  out.twinLattice = symmetryOrder(ideal);
  // Rectangular cell of the rhombus and the normal direction of full length.
  const V3 d1 = add(rp, rq), d2 = add(rp, rq, -1);
  M3 rect = metricOfBasis(gp, {d1, d2, {0, 0, 0}});
  rect[2][2] = uu;
  out.rectangularSublattice = symmetryOrder(rect);
  return out;
}

TEST(TwinLatticeFamily, IdealisedTwinLatticeOfTheMendedBlocksIsMonoclinic) {
  const std::array<V3, 3> rObverse{{{2.0 / 3, 1.0 / 3, 1.0 / 3}, {1, 0, 0}, {0, 1, 0}}};
  const std::array<V3, 3> body{{{1, 0, 0}, {0, 1, 0}, {0.5, 0.5, 0.5}}};
  const IdealCase cases[] = {
      {"corundum-1 pair 1", 4.759, 4.759, 12.991, 90, 90, 120, rObverse, {1, 1, -1}, {16, 17, -1}},
      {"corundum-1 pair 2", 4.759, 4.759, 12.991, 90, 90, 120, rObverse, {1, 1, -1}, {13, 14, -1}},
      {"zircon-101 pair 4", 6.607, 6.607, 5.982, 90, 90, 90, body, {1, 0, 1}, {11, 1, 13}},
      {"zircon-101 pair 5", 6.607, 6.607, 5.982, 90, 90, 90, body, {1, 0, 1}, {9, 1, 11}},
  };
  // The count itself on known metrics: cubic 48, tetragonal 16, orthorhombic 8, monoclinic 4,
  // triclinic 2, hexagonal 24.
  EXPECT_EQ(symmetryOrder({{{9, 0, 0}, {0, 9, 0}, {0, 0, 9}}}), 48);
  EXPECT_EQ(symmetryOrder({{{9, 0, 0}, {0, 9, 0}, {0, 0, 20}}}), 16);
  EXPECT_EQ(symmetryOrder({{{9, 0, 0}, {0, 16, 0}, {0, 0, 20}}}), 8);
  EXPECT_EQ(symmetryOrder({{{9, 0, -2}, {0, 16, 0}, {-2, 0, 20}}}), 4);
  EXPECT_EQ(symmetryOrder({{{9, 1, -2}, {1, 16, 3}, {-2, 3, 20}}}), 2);
  EXPECT_EQ(symmetryOrder({{{9, -4.5, 0}, {-4.5, 9, 0}, {0, 0, 20}}}), 24);
  for (const IdealCase& ic : cases) {
    SCOPED_TRACE(ic.what);
    const IdealOrders o = idealOrders(ic);
    EXPECT_EQ(o.bigN % 2, 0) << "N = " << o.bigN;
    EXPECT_EQ(o.twinLattice, 4) << "2/m";
    EXPECT_EQ(o.rectangularSublattice, 8) << "mmm";
  }
  // The zircon-101 example names exactly its pairs 4 and 5 monoclinic (the other three pairs
  // keep their orthorhombic twin lattices); corundum-1 is compared line by line in the
  // reference-run test.
  const EngineRun run =
      runEngine(readFile(std::string(DRAVO_SOURCE_DIR) + "/examples/zircon-101/INPUT.IN"));
  ASSERT_EQ(run.exitStatus, 0);
  std::vector<std::string> families;
  for (const std::string& line : splitLines(run.report))
    if (line.rfind("  The twin lattice is ", 0) == 0) families.push_back(line);
  const std::string ortho = "  The twin lattice is PSEUDO-ORTHORHOMBIC";
  const std::string mono = "  The twin lattice is PSEUDO-MONOCLINIC  ";
  EXPECT_EQ(families, (std::vector<std::string>{ortho, ortho, ortho, mono, mono}));
}

}  // namespace
}  // namespace dravo::test
