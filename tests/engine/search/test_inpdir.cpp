// In-plane directions: the enumeration of the lattice lines of a plane, the two shortest
// directions and the conventional mesh, on square, hexagonal, 60- and 70-degree meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <vector>

#include "search/inplane_list.h"
#include "search/search.h"
#include "search_test_support.h"

namespace dravo {
namespace {

// Metric of a = b = c = 1 with the angle gamma given by its exact cosine.
Mat3 meshMetric(float cosGamma) { return {1.f, cosGamma, 0.f, cosGamma, 1.f, 0.f, 0.f, 0.f, 1.f}; }

struct Result {
  InPlane inplane;
  float ang = -1, per1 = -1, per2 = -1;
};

Result run(const Mat3& m, const Triple& hkl, bool shortOnly) {
  Result r;
  INPDIR(m, r.ang, r.per1, r.per2, hkl, shortOnly, r.inplane);
  return r;
}

TEST(InPlaneList, SquareMeshInEnumerationOrder) {
  const std::vector<InPlaneEntry> list = inPlaneList(meshMetric(0.f), {0, 0, 1});
  const std::vector<Triple> expected = {{0, 1, 0}, {1, 0, 0},  {1, 1, 0}, {1, -1, 0},
                                        {1, 2, 0}, {1, -2, 0}, {2, 1, 0}, {2, -1, 0}};
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].dir, expected[i]);
    const Triple& d = expected[i];
    EXPECT_FLOAT_EQ(list[i].per, std::sqrt(static_cast<float>(d[0] * d[0] + d[1] * d[1])));
  }
}

TEST(InPlaneList, EveryLatticeLineOfTheBoxOnce) {
  // Independent enumeration: all coprime triples of the plane with components within +-2 MX,
  // taken up to sign.
  const Mat3 m = meshMetric(0.f);
  for (const Triple& hkl : {Triple{0, 0, 1}, Triple{1, 1, 1}, Triple{1, -2, 0}, Triple{2, 1, 3},
                            Triple{0, 3, 1}, Triple{1, 0, -1}}) {
    const int mx = std::max({std::abs(hkl[0]), std::abs(hkl[1]), std::abs(hkl[2])});
    std::set<Triple> lines;
    for (int u = -2 * mx; u <= 2 * mx; ++u)
      for (int v = -2 * mx; v <= 2 * mx; ++v)
        for (int w = -2 * mx; w <= 2 * mx; ++w) {
          if (hkl[0] * u + hkl[1] * v + hkl[2] * w != 0) continue;
          if (std::gcd(std::gcd(std::abs(u), std::abs(v)), std::abs(w)) != 1) continue;
          const Triple d{u, v, w}, neg{-u, -v, -w};
          lines.insert(std::max(d, neg));
        }
    const std::vector<InPlaneEntry> list = inPlaneList(m, hkl);
    ASSERT_LT(list.size(), static_cast<std::size_t>(MAXINPLANELIST));
    std::set<Triple> found;
    for (const InPlaneEntry& e : list) {
      const Triple& d = e.dir;
      const Triple neg{-d[0], -d[1], -d[2]};
      EXPECT_TRUE(found.insert(std::max(d, neg)).second) << "line twice for " << hkl[0] << hkl[1] << hkl[2];
      // A negative first index only in the pattern [-U V W].
      const int first = d[0] != 0 ? d[0] : d[1] != 0 ? d[1] : d[2];
      if (first < 0) {
        EXPECT_TRUE(d[0] < 0 && d[1] > 0 && d[2] > 0);
      }
    }
    EXPECT_EQ(found, lines);
  }
}

TEST(Inpdir, SquareMesh) {
  const Result s = run(meshMetric(0.f), {0, 0, 1}, true);
  EXPECT_EQ(s.inplane.dir[0], (Triple{0, 1, 0}));
  EXPECT_EQ(s.inplane.dir[1], (Triple{1, 0, 0}));
  EXPECT_FLOAT_EQ(s.ang, 1.f);
  EXPECT_EQ(s.per1, -1.f);  // not written with the shortest-mesh option
  EXPECT_EQ(s.per2, -1.f);

  const Result f = run(meshMetric(0.f), {0, 0, 1}, false);
  EXPECT_EQ(f.inplane.dir[0], (Triple{0, 1, 0}));
  EXPECT_EQ(f.inplane.dir[1], (Triple{1, 0, 0}));
  EXPECT_FLOAT_EQ(f.ang, PI / 2.f);
  EXPECT_FLOAT_EQ(f.per1, 1.f);
  EXPECT_FLOAT_EQ(f.per2, 1.f);
}

TEST(Inpdir, HexagonalMeshWithExactMetric) {
  // cos 120 = -0.5 exactly: [1 1 0] is as short as [0 1 0] and [1 0 0] but comes later.
  for (bool shortOnly : {true, false}) {
    const Result r = run(meshMetric(-0.5f), {0, 0, 1}, shortOnly);
    EXPECT_EQ(r.inplane.dir[0], (Triple{0, 1, 0}));
    EXPECT_EQ(r.inplane.dir[1], (Triple{1, 0, 0}));
    if (shortOnly)
      EXPECT_NEAR(r.ang, std::sqrt(std::sqrt(3.0) / 2.0), 1e-6);
    else
      EXPECT_NEAR(r.ang, 2.0 * 3.14159265358979 / 3.0, 1e-6);
  }
}

TEST(Inpdir, HexagonalMeshWithSinglePrecisionCosine) {
  // cos 120 in single precision is -0.50000006: [1 1 0] is a hair shorter than [0 1 0] and
  // becomes the first direction, at 60 degrees to [0 1 0]; the equal-length 60-degree pair is
  // turned to 120 degrees by negating it.
  const Result r = run(meshMetric(-0.50000006f), {0, 0, 1}, false);
  EXPECT_EQ(r.inplane.dir[0], (Triple{-1, -1, 0}));
  EXPECT_EQ(r.inplane.dir[1], (Triple{0, 1, 0}));
  EXPECT_NEAR(r.ang, 2.0 * 3.14159265358979 / 3.0, 1e-5);
}

TEST(Inpdir, SixtyDegreePairIsTurnedToOneHundredTwenty) {
  for (bool shortOnly : {true, false}) {
    const Result r = run(meshMetric(0.5f), {0, 0, 1}, shortOnly);
    EXPECT_EQ(r.inplane.dir[0], (Triple{0, -1, 0}));
    EXPECT_EQ(r.inplane.dir[1], (Triple{1, 0, 0}));
    if (!shortOnly) {
      EXPECT_NEAR(r.ang, 2.0 * 3.14159265358979 / 3.0, 1e-6);
      EXPECT_FLOAT_EQ(r.per1, 1.f);
      EXPECT_FLOAT_EQ(r.per2, 1.f);
    }
  }
}

TEST(Inpdir, EqualDirectionsAtSeventyDegreesGiveTheCentredRectangularMesh) {
  const test::TestCell cell = test::makeCell(1, 1, 1, 90, 90, 70);
  const Result s = run(cell.metrics.gprim, {0, 0, 1}, true);
  EXPECT_EQ(s.inplane.dir[0], (Triple{0, 1, 0}));
  EXPECT_EQ(s.inplane.dir[1], (Triple{1, 0, 0}));
  EXPECT_NEAR(s.ang, std::sqrt(std::sin(70.0 * 3.14159265358979 / 180.0)), 1e-6);

  const Result f = run(cell.metrics.gprim, {0, 0, 1}, false);
  EXPECT_EQ(f.inplane.dir[0], (Triple{1, 1, 0}));
  EXPECT_EQ(f.inplane.dir[1], (Triple{1, -1, 0}));
  EXPECT_NEAR(f.ang, 3.14159265358979 / 2.0, 1e-6);
  const double half = 35.0 * 3.14159265358979 / 180.0;
  EXPECT_NEAR(f.per1, 2.0 * std::cos(half), 1e-5);
  EXPECT_NEAR(f.per2, 2.0 * std::sin(half), 1e-5);
}

TEST(Inpdir, AxisZoneWithReciprocalMetric) {
  // For the axis [0 0 1] of an orthorhombic cell the two shortest reciprocal vectors of its
  // zone are the planes (1 0 0) and (0 1 0), shorter one first.
  const test::TestCell cell = test::makeCell(5.0, 4.0, 3.0, 90, 90, 90);
  const Result f = run(cell.metrics.grprim, {0, 0, 1}, false);
  EXPECT_EQ(f.inplane.dir[0], (Triple{1, 0, 0}));  // 1/5 is the shorter reciprocal period
  EXPECT_EQ(f.inplane.dir[1], (Triple{0, 1, 0}));
  EXPECT_NEAR(f.per1, 0.2, 1e-6);
  EXPECT_NEAR(f.per2, 0.25, 1e-6);
  EXPECT_NEAR(f.ang, 3.14159265358979 / 2.0, 1e-6);
}

TEST(Inpdir, ZeroTripleGivesNoMesh) {
  const Result r = run(meshMetric(0.f), {0, 0, 0}, false);
  EXPECT_EQ(r.inplane.dir[0], (Triple{0, 0, 0}));
  EXPECT_EQ(r.inplane.dir[1], (Triple{0, 0, 0}));
  EXPECT_EQ(r.ang, 0.f);
}

}  // namespace
}  // namespace dravo
