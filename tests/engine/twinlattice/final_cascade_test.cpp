// FINAL, the standardisation cascade and the printed lines, on cells built by hand. Exact
// metric tensors are given where a cosine of 120 degrees would otherwise carry rounding.
#include "final_harness.h"

namespace dravo::test {
namespace {

const Triple X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// Metric of a cell from lengths and cosines (exact where the cosines are).
Mat3 metric(float a, float b, float c, float cosAlpha, float cosBeta, float cosGamma) {
  return {a * a,           a * b * cosGamma, a * c * cosBeta,  a * b * cosGamma, b * b,
          b * c * cosAlpha, a * c * cosBeta,  b * c * cosAlpha, c * c};
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

std::string finalCellLine(const std::string& report) {
  const std::vector<std::string> v = lines(report);
  const int fin = findLine(v, "  * Twin lattice after final transformation (if any)");
  EXPECT_GE(fin, 0);
  return fin < 0 ? "" : v[findLine(v, "  Parameters:", fin)];
}

void expectMatrix(const Mat3& m, const Mat3& expected) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6f) << "element " << i;
}

const char* ACUTE = "  * Twin lattice after intermediate transformation for acute angles";

// Hexagonal crystal a = 3, c = 5 with the exact metric (cos 120 = -1/2).
const Crystal HEX{3.0f, 3.0f, 5.0f, 90.0f, 90.0f, 120.0f, 1, 0, 0.5f, false, 48};
const Mat3 HEXMETRIC = metric(3.0f, 3.0f, 5.0f, 0.0f, 0.0f, -0.5f);

TEST(FinalCascade, HexagonalCellIsKeptUnchanged) {
  const FinalResult r = runFinal(HEX, {{0, 0, 1}, X, Y, Z, 'P', 46, 0.0f, 2}, &HEXMETRIC);
  const std::vector<std::string> v = lines(r.report);
  EXPECT_EQ(finalCellLine(r.report),
            "  Parameters: a =    3.000 b =    3.000 c =    5.000 alpha =  90.00 beta =  90.00 gamma = 120.00");
  EXPECT_EQ(v[findLine(v, "  Parameters:")], finalCellLine(r.report));  // initial = final
  EXPECT_EQ(count(r.report, ACUTE), 0);
  expectMatrix(r.cum, IDENTITY3);
  EXPECT_EQ(r.letter, 'P');
  EXPECT_EQ(r.mult, 1);
  EXPECT_EQ(r.holot, 46);
  EXPECT_EQ(r.tw.holotw, 46);
  checkPrintedCellAgainstMatrix(HEX, r.report);
}

// The other special metrics that the acute-angle step lets through: each ends in the setting
// a = b, gamma = 120.
TEST(FinalCascade, SpecialMetricsEndInTheHexagonalSetting) {
  const float c899 = std::cos(89.9f / RADDEG);
  struct Case {
    const char* name;
    Crystal crystal;
    Mat3 g;
    Mat3 cum;  // expected, columns
  };
  const Case cases[] = {
      // a = b at 60 degrees, alpha = beta = 90: code 4 (-b, a, c).
      {"a=b gamma 60", {3, 3, 5, 90, 90, 60, 1, 0, 0.5f, false, 48}, metric(3, 3, 5, 0, 0, 0.5f),
       {0, -1, 0, 1, 0, 0, 0, 0, 1}},
      // a = c at 120 degrees: code 3 (c, a, b).
      {"a=c beta 120", {3, 5, 3, 90, 120, 90, 1, 0, 0.5f, false, 48}, metric(3, 5, 3, 0, -0.5f, 0),
       {0, 0, 1, 1, 0, 0, 0, 1, 0}},
      // b = c at 120 degrees: code 6 (b, c, a).
      {"b=c alpha 120", {5, 3, 3, 120, 90, 90, 1, 0, 0.5f, false, 48}, metric(5, 3, 3, -0.5f, 0, 0),
       {0, 1, 0, 0, 0, 1, 1, 0, 0}},
      // a = c at 60 degrees with alpha and gamma slightly acute: the acute-angle code 17 keeps
      // beta, then code 1 (a, -c, b).
      {"a=c beta 60", {3, 5, 3, 89.9f, 60, 89.9f, 1, 0, 0.5f, false, 48},
       metric(3, 5, 3, c899, 0.5f, c899), {-1, 0, 0, 0, 0, 1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FinalResult r = runFinal(c.crystal, {{0, 0, 1}, X, Y, Z, 'P', 46, 0.0f, 2}, &c.g);
    expectMatrix(r.cum, c.cum);
    const std::array<double, 6> p = parseCellLine(finalCellLine(r.report));
    EXPECT_NEAR(p[0], 3.0, 1e-3);
    EXPECT_NEAR(p[1], 3.0, 1e-3);
    EXPECT_NEAR(p[2], 5.0, 1e-3);
    EXPECT_NEAR(p[5], 120.0, 1e-2);
    EXPECT_EQ(r.letter, 'P');
    checkPrintedCellAgainstMatrix(c.crystal, r.report);
  }
}

// Tetragonal crystal a = 4, c = 6; the twin lattice ([1 1 0], [-1 1 0], [0 0 1]) is the
// orthogonal C cell with a = b of the crystal lattice.
const Crystal TET{4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 90.0f, 1, 0, 0.5f, false, 24};

TEST(FinalCascade, OrthogonalCentredCellWithEqualAxesBecomesPrimitive) {
  struct Case {
    char letter, finalLetter;
    int mult;
  };
  for (const Case& c : {Case{'C', 'P', 1}, Case{'F', 'I', 2}}) {
    SCOPED_TRACE(c.letter);
    const FinalResult r = runFinal(TET, {{-1, 1, 0}, {1, 1, 0}, {-1, 1, 0}, Z, c.letter, 24, 0.0f, 1});
    // Code 11: ((a - b) / 2, (a + b) / 2, c) = the crystal axes.
    expectMatrix(r.cum, IDENTITY3);
    EXPECT_EQ(finalCellLine(r.report),
              "  Parameters: a =    4.000 b =    4.000 c =    6.000 alpha =  90.00 beta =  90.00 gamma =  90.00");
    EXPECT_EQ(r.letter, c.finalLetter);
    EXPECT_EQ(r.mult, c.mult);
    EXPECT_NE(r.report.find("  Twin lattice-type: " + std::string(1, c.finalLetter) +
                            "\n\n  Transformation matrix"),
              std::string::npos);
  }
}

// The orthohexagonal C cell ([1 0 0], [1 2 0], [0 0 1]) of the hexagonal crystal: b = a sqrt 3.
// Code 11 halves the centred ab face: ((a - b) / 2, (a + b) / 2, c) = ([0 -1 0], [1 1 0], c),
// two lattice vectors of equal length at 120 degrees. The letter becomes P, HOLOT 46, and the
// cascade starts again: no acute angle, and the hexagonal special metric ends it.
TEST(FinalCascade, OrthohexagonalCentredCellRestartsAsHexagonalPrimitive) {
  const FinalResult r = runFinal(HEX, {{1, 2, 0}, X, {1, 2, 0}, Z, 'C', 16, 0.0f, 3}, &HEXMETRIC);
  EXPECT_EQ(r.letter, 'P');
  EXPECT_EQ(r.mult, 1);
  EXPECT_EQ(r.holot, 46);
  EXPECT_EQ(count(r.report, ACUTE), 0);
  EXPECT_NE(r.report.find("\n  The twin lattice is HEXAGONAL   \n"), std::string::npos);
  expectMatrix(r.cum, {0, -1, 0, 1, 1, 0, 0, 0, 1});
  checkPrintedCellAgainstMatrix(HEX, r.report);
  const std::array<double, 6> p = parseCellLine(finalCellLine(r.report));
  EXPECT_NEAR(p[0], p[1], 0.001);
  EXPECT_NEAR(p[5], 120.0, 0.01);
}

// Unique axis b, letter C, beta 80 with alpha and gamma a little acute: code 17 (keeps beta),
// then 7.6-b: code 7 makes beta 100, and code 15 is tried.
TEST(FinalCascade, MonoclinicCentredCellTakesCode7AndTheObtuseBetaTrial) {
  struct Case {
    const char* name;
    float c;
    bool trialKept;
  };
  // beta after code 15, from (-a, a + c) with beta 100: c = 7 gives 118.8 (undone), c = 20
  // gives 94.4 (kept).
  for (const Case& k : {Case{"c = 7", 7.0f, false}, Case{"c = 20", 20.0f, true}}) {
    SCOPED_TRACE(k.name);
    const Crystal mono{5.0f, 6.0f, k.c, 89.99f, 80.0f, 89.99f, 1, 0, 0.5f, false, 9};
    const FinalResult r = runFinal(mono, {{0, 1, 0}, X, Y, Z, 'C', 9, 0.5f, 2});
    EXPECT_EQ(count(r.report, ACUTE), 1);
    const Mat3 t17x7 = {1, 0, 0, 0, -1, 0, 0, 0, -1};          // diag(-1,1,-1) x diag(-1,-1,1)
    const Mat3 t17x7x15 = {-1, 0, 0, 0, 1, 0, 1, 0, -1};       // ... x code 15
    expectMatrix(r.cum, k.trialKept ? t17x7x15 : t17x7);
    const std::array<double, 6> p = parseCellLine(finalCellLine(r.report));
    if (k.trialKept)
      EXPECT_NEAR(p[4], 94.4, 0.05);
    else
      EXPECT_NEAR(p[4], 100.0, 0.005);
    EXPECT_EQ(r.letter, 'C');
    EXPECT_EQ(r.mult, 2);
    checkPrintedCellAgainstMatrix(mono, r.report);
  }
}

TEST(FinalCascade, NegativeInitialBasisIsRebuiltWithTheDirectionsExchanged) {
  const Crystal ortho{4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f, 1, 0, 0.5f, false, 16};
  const FinalResult r = runFinal(ortho, {{0, 1, 0}, Z, Y, X, 'F', 16, 0.0f, 2});
  expectMatrix(r.cum, IDENTITY3);
  const std::vector<std::string> v = lines(r.report);
  EXPECT_EQ(v[findLine(v, "  Parameters:")],
            "  Parameters: a =    4.000 b =    5.000 c =    6.000 alpha =  90.00 beta =  90.00 gamma =  90.00");
  EXPECT_EQ(r.letter, 'F');  // orthogonal, no equal axes: nothing to change
  EXPECT_EQ(r.mult, 4);
}

TEST(FinalCascade, PrintedUvwBackInConventionalIndices) {
  struct Case {
    int latt, ikind;
    Triple d1, uvw, d2;
    const char* printed;
  };
  const Case cases[] = {
      {7, 0, {0, 0, 2}, {2, 4, 0}, {2, -4, 0}, "[  1  2  0]"},   // C: halves, then reduced
      {7, 0, {0, 0, 2}, {1, 3, 0}, {3, -1, 0}, "[  1  3  0]"},   // not a multiple of 2: kept
      {7, 0, {0, 2, 0}, {4, 0, 0}, {0, 0, 2}, "[  1  0  0]"},    // (2 0 0) reduced
      {7, 1, {0, 2, 0}, {4, 0, 0}, {0, 0, 2}, "[  2  0  0]"},    // axes: not reduced
      {1, 0, {0, 1, 0}, {2, 0, 0}, {0, 0, 1}, "[  2  0  0]"},    // P: not reduced
      {3, 0, {0, 3, 0}, {3, -3, 6}, {3, 0, 0}, "[  1 -1  2]"},   // R: thirds
  };
  for (const Case& c : cases) {
    const Crystal x{4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f, c.latt, c.ikind, 0.5f, false, 16};
    const FinalResult r = runFinal(x, {{0, 0, 1}, c.d1, c.uvw, c.d2, 'P', 16, 0.0f, 2});
    EXPECT_NE(r.report.find(std::string("  * Twin lattice as obtained from the (  0  0  1) / ") +
                            c.printed + " pair\n"),
              std::string::npos)
        << c.printed << "\n" << r.report;
  }
}

// Step 11 with an orthogonal primitive cell (no change, no Niggli check), for every code.
TEST(FinalFamily, FamilyLineByCodeAndObliquity) {
  const Crystal ortho{4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f, 1, 0, 0.25f, false, 16};
  struct Case {
    int holot;
    float obl;
    std::string text;  // the family lines, from the empty line before them
    int holotAfter;
  };
  const std::string t = "  The twin lattice is ";
  const std::string lin = "  (The user-defined tolerance on the linear parameters is 0.25 Angstroms";
  const Case cases[] = {
      {2, 0.0f, "\n" + t + "TRICLINIC   \n", 2},
      {2, 2.0f, "\n" + t + "PSEUDO-TRICLINIC   \n  (The tolerance on the angles is 2.00 degrees)\n", 2},
      {9, 0.0f, "\n" + t + "MONOCLINIC  \n", 9},
      {10, 0.0f, "\n" + t + "MONOCLINIC  \n", 9},
      {11, 2.0f, "\n" + t + "PSEUDO-MONOCLINIC  \n  (The tolerance on the angles is 2.00 degrees)\n", 9},
      {16, 0.0f, "\n" + t + "ORTHORHOMBIC\n", 16},
      {16, 2.0f, "\n" + t + "PSEUDO-ORTHORHOMBIC\n  (The tolerance on the angles is 2.00 degrees)\n", 16},
      {24, 0.0f, "\n" + t + "TETRAGONAL  \n" + lin + ")\n", 24},
      {24, 2.0f, "\n" + t + "PSEUDO-TETRAGONAL  \n" + lin + "\n  the tolerance on the angles is 2.20 degrees )\n", 24},
      {36, 0.0f, "\n" + t + "RHOMBOHEDRAL\n" + lin + ")\n", 36},
      {36, 2.0f, "\n" + t + "PSEUDO-RHOMBOHEDRAL\n" + lin + "\n  the tolerance on the angles is 2.20 degrees )\n", 36},
      {46, 0.0f, "\n" + t + "HEXAGONAL   \n" + lin + ")\n", 46},
      {46, 2.0f, "\n" + t + "PSEUDO-HEXAGONAL   \n" + lin + "\n  the tolerance on the angles is 2.20 degrees )\n", 46},
      {35, 0.0f, "\n" + t + "HEXAGONAL   \n" + lin + ")\n", 35},
      {51, 0.0f, "\n" + t + "CUBIC       \n" + lin + ")\n", 51},
      {51, 2.0f, "\n" + t + "PSEUDO-CUBIC       \n" + lin + "\n  the tolerance on the angles is 2.20 degrees )\n", 51},
      {0, 2.0f, "", 0},  // no family: no line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "HOLOT " << c.holot << " OBL " << c.obl);
    const FinalResult r = runFinal(ortho, {{0, 0, 1}, X, Y, Z, 'P', c.holot, c.obl, 2});
    const std::size_t vol = r.report.find("  Volume: ");
    const std::size_t type = r.report.find("\n\n  TWINNING BY");
    ASSERT_NE(vol, std::string::npos);
    ASSERT_NE(type, std::string::npos);
    const std::size_t afterVol = r.report.find('\n', vol) + 1;
    EXPECT_EQ(r.report.substr(afterVol, type + 1 - afterVol), c.text);
    EXPECT_EQ(r.holot, c.holotAfter);
    EXPECT_EQ(r.report.find("NIGGLI"), std::string::npos);
  }
}

TEST(FinalFamily, TwinTypeAndMetricHeading) {
  struct Case {
    int ikind, holg, nidx, holot;
    float obl;
    Triple hkl, uvw;
    bool flag;
    const char* type;
  };
  // Orthorhombic crystal (INSYM 16) with an orthogonal primitive twin lattice: HT = HOLOT.
  const Case cases[] = {
      {0, 16, 1, 16, 0.0f, {0, 1, 0}, {0, 1, 0}, false, "TWINNING BY SYNGONIC MEROHEDRY"},
      {0, 16, 1, 24, 0.0f, {1, 1, 0}, {0, 1, 0}, true, "TWINNING BY METRIC MEROHEDRY"},
      {0, 16, 1, 24, 0.0f, {0, -2, 0}, {0, 1, 0}, true, "TWINNING BY SYNGONIC MEROHEDRY"},
      // Rotation twins: the two-fold rotation about the direction.
      {1, 16, 1, 16, 0.0f, {1, 1, 0}, {0, 1, 0}, false, "TWINNING BY SYNGONIC MEROHEDRY"},
      {1, 16, 1, 24, 0.0f, {0, 1, 0}, {0, 1, 1}, true, "TWINNING BY METRIC MEROHEDRY"},
      {0, 2, 1, 16, 0.0f, {0, 1, 0}, {0, 1, 0}, true, "TWINNING BY METRIC MEROHEDRY"},
      {0, 16, 1, 16, 0.3f, {0, 1, 0}, {0, 1, 0}, false, "TWINNING BY PSEUDO-MEROHEDRY"},
      {0, 16, 3, 24, 0.0f, {0, 1, 0}, {0, 1, 0}, false, "TWINNING BY RETICULAR MEROHEDRY"},
      {0, 16, 3, 24, 0.3f, {0, 1, 0}, {0, 1, 0}, false, "TWINNING BY RETICULAR PSEUDO-MEROHEDRY"},
      {0, 16, 3, 16, 0.0f, {0, 1, 0}, {0, 1, 0}, false, "TWINNING BY RETICULAR POLYHOLOHEDRY"},
      {0, 16, 3, 16, 0.3f, {0, 1, 0}, {0, 1, 0}, false, "TWINNING BY RETICULAR PSEUDO-POLYHOLOHEDRY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Crystal ortho{4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f, 1, c.ikind, 0.25f, false, c.holg};
    const FinalResult r =
        runFinal(ortho, {c.hkl, X, c.uvw, Z, 'P', c.holot, c.obl, c.nidx, c.flag});
    std::string type = c.type;
    type.resize(42, ' ');
    const std::vector<std::string> v = lines(r.report);
    ASSERT_GE(v.size(), 2u);
    EXPECT_EQ(v[v.size() - 2], "");
    EXPECT_EQ(v.back(), "  " + type);
    EXPECT_NE(findLine(v, c.flag ? "  Metric tensor in terms of the conventional cell"
                                  : "  Metric tensor of the twin lattice"),
              -1);
  }
}

TEST(FinalFamily, FirstLineAndLetterLines) {
  const Crystal ortho{4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f, 1, 0, 0.25f, false, 16};
  const FinalResult r = runFinal(ortho, {{0, 0, 1}, X, Y, Z, 'P', 16, 0.456f, 12});
  const std::string head =
      "\n"
      "  Index :  12 Obliquity:  0.46\n"
      "\n"
      "  * Twin lattice as obtained from the (  0  0  1) / [  0  1  0] pair\n"
      "\n"
      "  Parameters: a =    4.000 b =    5.000 c =    6.000 alpha =  90.00 beta =  90.00 gamma =  90.00\n"
      "  Twin lattice-type: P\n"
      "\n"
      "\n"
      "\n"
      "  * Twin lattice after final transformation (if any)\n"
      "\n"
      "  Parameters: a =    4.000 b =    5.000 c =    6.000 alpha =  90.00 beta =  90.00 gamma =  90.00\n"
      "  Twin lattice-type: P\n"
      "\n"
      "  Transformation matrix\n"
      "    1.0000    0.0000    0.0000\n"
      "    0.0000    1.0000    0.0000\n"
      "    0.0000    0.0000    1.0000\n"
      "\n"
      "  Metric tensor of the twin lattice\n"
      "        16.000       0.000       0.000\n"
      "         0.000      25.000       0.000\n"
      "         0.000       0.000      36.000\n"
      "  Volume:              120.000\n";
  EXPECT_EQ(r.report.substr(0, head.size()), head);
  EXPECT_EQ(r.console, "");
}

}  // namespace
}  // namespace dravo::test
