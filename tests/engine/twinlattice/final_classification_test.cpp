// Classification against crystallographic theory: twin lattices built by hand from primitive
// (P) crystals, taken through TWINLAT and FINAL as the result report does. The expected family
// and twin type follow from the definitions (twin index n = [crystal lattice : twin lattice];
// merohedry for n = 1, reticular for n > 1; pseudo- with a non-zero obliquity; polyholohedry when
// the twin lattice has the holohedry of the crystal), not from this program's output.
#include "final_harness.h"

namespace dravo::test {
namespace {

struct TruthCase {
  const char* name;
  Crystal crystal;      // orthogonal axes in every case
  Triple hkl, uvw;
  Triple d1, d2;        // in-plane directions as the result report leaves them (right-handed)
  const char* family;   // the word after "The twin lattice is "
  const char* type;
  bool flag;            // index 1, zero obliquity, plane not a symmetry plane of the holohedry
};

// Obliquity in degrees of [uvw] against the normal of (hkl) in an orthogonal cell.
double obliquity(const Crystal& x, const Triple& hkl, const Triple& uvw) {
  const double d[3] = {uvw[0] * x.a, uvw[1] * x.b, uvw[2] * x.c};
  const double n[3] = {hkl[0] / x.a, hkl[1] / x.b, hkl[2] / x.c};
  double dn = 0, dd = 0, nn = 0;
  for (int i = 0; i < 3; ++i) dn += d[i] * n[i], dd += d[i] * d[i], nn += n[i] * n[i];
  const double c = std::min(1.0, std::abs(dn) / std::sqrt(dd * nn));
  return std::acos(c) * 180.0 / std::acos(-1.0);
}

double length(const Crystal& x, const Triple& t) {
  return std::sqrt(t[0] * t[0] * double(x.a) * x.a + t[1] * t[1] * double(x.b) * x.b +
                   t[2] * t[2] * double(x.c) * x.c);
}

TEST(FinalClassification, FamilyAndTwinTypeOfHandBuiltTwinLattices) {
  const Crystal cubic{4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f, 1, 0, 0.1f, false, 53};
  const Crystal pseudoTet{5.0f, 5.05f, 7.0f, 90.0f, 90.0f, 90.0f, 1, 0, 0.05f, false, 16};
  const Crystal pseudoTetLoose{5.0f, 5.05f, 7.0f, 90.0f, 90.0f, 90.0f, 1, 0, 0.5f, false, 16};
  const Crystal orthoNear{5.0f, 6.1f, 7.1f, 90.0f, 90.0f, 90.0f, 1, 0, 0.5f, false, 16};
  const Crystal orthoExact{5.0f, 6.1f, 7.0710678f, 90.0f, 90.0f, 90.0f, 1, 0, 0.5f, false, 16};
  const Crystal tet{4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 90.0f, 1, 0, 0.1f, false, 24};
  const Crystal tetMetricMmm{4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 90.0f, 1, 0, 0.1f, false, 16};
  const TruthCase cases[] = {
      // The sublattice of index 5 spanned by [2 -1 0], [1 2 0], [0 0 1] of a cubic lattice is
      // tetragonal (a = b = 4 sqrt 5): reticular merohedry.
      {"cubic (1 2 0)/[1 2 0]", cubic, {1, 2, 0}, {1, 2, 0}, {2, -1, 0}, {0, 0, 1},
       "TETRAGONAL  ", "TWINNING BY RETICULAR MEROHEDRY", false},
      // a ~ b: the lattice itself is pseudo-tetragonal and (1 1 0) is almost a mirror of it.
      {"orthorhombic a~b (1 1 0)/[1 1 0]", pseudoTet, {1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {0, 0, 1},
       "PSEUDO-TETRAGONAL  ", "TWINNING BY PSEUDO-MEROHEDRY", false},
      // Index 5 of the same crystal: a C-centred pseudo-tetragonal sublattice.
      {"orthorhombic a~b (1 3 0)/[1 3 0]", pseudoTetLoose, {1, 3, 0}, {1, 3, 0}, {3, -1, 0},
       {0, 0, 1}, "PSEUDO-TETRAGONAL  ", "TWINNING BY RETICULAR PSEUDO-MEROHEDRY", false},
      // c ~ a sqrt 2 makes [1 0 1] almost normal to (1 0 2): an index-3 sublattice that is
      // only orthorhombic, like the crystal.
      {"orthorhombic (1 0 2)/[1 0 1]", orthoNear, {1, 0, 2}, {1, 0, 1}, {0, 1, 0}, {2, 0, -1},
       "PSEUDO-ORTHORHOMBIC", "TWINNING BY RETICULAR PSEUDO-POLYHOLOHEDRY", false},
      {"orthorhombic c = a sqrt 2 (1 0 2)/[1 0 1]", orthoExact, {1, 0, 2}, {1, 0, 1}, {0, 1, 0},
       {2, 0, -1}, "ORTHORHOMBIC", "TWINNING BY RETICULAR POLYHOLOHEDRY", false},
      // Index 5 of a tetragonal crystal: a C cell with a = b, tetragonal P after code 11.
      {"tetragonal (1 3 0)/[1 3 0]", tet, {1, 3, 0}, {1, 3, 0}, {3, -1, 0}, {0, 0, 1},
       "TETRAGONAL  ", "TWINNING BY RETICULAR POLYHOLOHEDRY", false},
      // Index 1 among several pairs: (1 1 0) is a mirror of the tetragonal lattice, which is a
      // symmetry plane of 4/mmm (syngonic) but not of mmm (metric merohedry).
      {"4/mmm (1 1 0)/[1 1 0]", tet, {1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {0, 0, 1}, "TETRAGONAL  ",
       "TWINNING BY SYNGONIC MEROHEDRY", false},
      {"mmm, tetragonal metric (1 1 0)/[1 1 0]", tetMetricMmm, {1, 1, 0}, {1, 1, 0}, {1, -1, 0},
       {0, 0, 1}, "TETRAGONAL  ", "TWINNING BY METRIC MEROHEDRY", true},
  };
  for (const TruthCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Crystal& x = c.crystal;
    // Twin index and obliquity from their definitions.
    const int n = std::abs(c.hkl[0] * c.uvw[0] + c.hkl[1] * c.uvw[1] + c.hkl[2] * c.uvw[2]);
    const int nidx = n % 2 == 1 ? n : n / 2;
    const double oblExact = obliquity(x, c.hkl, c.uvw);
    const float obl = oblExact < 1e-6 ? 0.0f : static_cast<float>(oblExact);
    // Idealised twin lattice of the result report: the in-plane mesh with the direction made
    // normal to it (the shorter in-plane direction first).
    const double p1 = length(x, c.d1), p2 = length(x, c.d2);
    int holot = 0;
    float dev = 0.0f;
    CELLSYM(static_cast<float>(std::min(p1, p2)), static_cast<float>(length(x, c.uvw)),
            static_cast<float>(std::max(p1, p2)), 90.0f, 90.0f, 90.0f, holot, EPS, x.tollin, dev,
            false);

    // TWINLAT, then FINAL (for P crystals the mode-4 form is the primitive form).
    InPlane inplane{{c.d1, c.d2}};
    Triple uvw = c.uvw;
    const TwinLatticeCentring centring = TWINLAT(obl, nidx, c.hkl, uvw, x.holg, 'P', inplane);
    const bool flag = centring.flag;
    EXPECT_EQ(flag, c.flag);
    const FinalResult r = runFinal(
        x, {c.hkl, inplane.dir[0], uvw, inplane.dir[1], centring.letter, holot, obl, nidx, flag});

    EXPECT_NE(r.report.find(std::string("\n  The twin lattice is ") + c.family + "\n"),
              std::string::npos)
        << r.report;
    std::string type = c.type;
    type.resize(42, ' ');
    EXPECT_EQ(lines(r.report).back(), "  " + type);
    checkPrintedCellAgainstMatrix(x, r.report);

    // The final cell holds MULT lattice points of a sublattice of index n: its volume is
    // MULT n V.
    const std::vector<std::string> v = lines(r.report);
    double vol = 0;
    ASSERT_EQ(std::sscanf(v[findLine(v, "  Volume:")].c_str(), "  Volume: %lf", &vol), 1);
    const double vcrystal = double(x.a) * x.b * x.c;
    EXPECT_NEAR(vol, r.mult * nidx * vcrystal, 1e-4 * vol);
  }
}

// A monoclinic crystal in each of its three settings (unique axis b, c or a: metric codes 9, 10,
// 11 of the input cell), twinned on the plane normal to the unique axis with the direction
// [1 0 3] (or its counterpart) of twin index 3: the twin lattice is spanned by the mesh of the
// plane and three times the unique axis, so it has the crystal's monoclinic holohedry, and with
// a non-zero obliquity the twin is by reticular pseudo-polyholohedry, whichever axis is unique.
TEST(FinalClassification, MonoclinicCrystalInEverySettingIsPolyholohedral) {
  struct Case {
    const char* name;
    Crystal crystal;
    Triple hkl, uvw, d1, d2;  // d1, d2 right-handed with uvw
    int insym;
  };
  const Case cases[] = {
      {"unique axis b", {4.0f, 20.0f, 5.0f, 90.0f, 105.0f, 90.0f, 1, 0, 0.1f, false, 9},
       {0, 1, 0}, {1, 3, 0}, {1, 0, 0}, {0, 0, 1}, 9},
      {"unique axis c", {4.0f, 5.0f, 20.0f, 90.0f, 90.0f, 105.0f, 1, 0, 0.1f, false, 9},
       {0, 0, 1}, {1, 0, 3}, {0, 1, 0}, {1, 0, 0}, 10},
      {"unique axis a", {20.0f, 4.0f, 5.0f, 105.0f, 90.0f, 90.0f, 1, 0, 0.1f, false, 9},
       {1, 0, 0}, {3, 1, 0}, {0, 0, 1}, {0, 1, 0}, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Crystal& x = c.crystal;
    float dev = 0.0f;
    int insym = 0;
    CELLSYM(x.a, x.b, x.c, x.alpha, x.beta, x.gamma, insym, EPS, 0.0f, dev, false);
    ASSERT_EQ(insym, c.insym);
    // Obliquity from the double-precision metric: the angle between [uvw] and the normal of (hkl).
    const double k = std::acos(-1.0) / 180.0;
    const double len[3] = {x.a, x.b, x.c};
    const double cs[3] = {std::cos(x.alpha * k), std::cos(x.beta * k), std::cos(x.gamma * k)};
    DMat g{};
    for (int i = 0; i < 3; ++i) g[i][i] = len[i] * len[i];
    g[0][1] = g[1][0] = len[0] * len[1] * cs[2];
    g[0][2] = g[2][0] = len[0] * len[2] * cs[1];
    g[1][2] = g[2][1] = len[1] * len[2] * cs[0];
    const DMat gr = dinverse(g);
    auto quad = [](const DMat& m, const Triple& t) {
      double s = 0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += t[i] * m[i][j] * t[j];
      return s;
    };
    const int n = std::abs(c.hkl[0] * c.uvw[0] + c.hkl[1] * c.uvw[1] + c.hkl[2] * c.uvw[2]);
    ASSERT_EQ(n, 3);  // odd: twin index 3
    const float obl = static_cast<float>(
        std::acos(n / std::sqrt(quad(g, c.uvw) * quad(gr, c.hkl))) / k);
    ASSERT_GT(obl, 3.0f);
    ASSERT_LT(obl, 5.0f);  // well inside the 15 degrees by which the crystal is monoclinic
    // Idealised twin lattice of the result report: the in-plane mesh (4, 5, 105 degrees) with
    // the direction normal to it: monoclinic.
    int holot = 0;
    const float p1 = static_cast<float>(std::sqrt(quad(g, c.d1)));
    const float p2 = static_cast<float>(std::sqrt(quad(g, c.d2)));
    const float ang = static_cast<float>(
        std::acos((c.d1[0] * (g[0][0] * c.d2[0] + g[0][1] * c.d2[1] + g[0][2] * c.d2[2]) +
                   c.d1[1] * (g[1][0] * c.d2[0] + g[1][1] * c.d2[1] + g[1][2] * c.d2[2]) +
                   c.d1[2] * (g[2][0] * c.d2[0] + g[2][1] * c.d2[1] + g[2][2] * c.d2[2])) /
                  (p1 * p2)) / k);
    CELLSYM(p1, static_cast<float>(std::sqrt(quad(g, c.uvw))), p2, 90.0f, ang, 90.0f, holot, EPS,
            x.tollin, dev, false);
    ASSERT_EQ(holot, 9);

    std::ostringstream con, rep;
    Output out(con, &rep);
    InPlane inplane{{c.d1, c.d2}};
    Triple uvw = c.uvw;
    const TwinLatticeCentring centring = TWINLAT(obl, 3, c.hkl, uvw, x.holg, 'P', inplane);
    ASSERT_EQ(centring.letter, 'P');
    const FinalResult r = runFinal(
        x, {c.hkl, inplane.dir[0], uvw, inplane.dir[1], centring.letter, holot, obl, 3, centring.flag});
    EXPECT_NE(r.report.find("\n  The twin lattice is PSEUDO-MONOCLINIC  \n"), std::string::npos)
        << r.report;
    std::string type = "TWINNING BY RETICULAR PSEUDO-POLYHOLOHEDRY";
    type.resize(42, ' ');
    EXPECT_EQ(lines(r.report).back(), "  " + type) << r.report;
    checkPrintedCellAgainstMatrix(x, r.report);
  }
}

}  // namespace
}  // namespace dravo::test
