// The operations of the 53 point-group settings and the symmetry elements derived from them,
// against gemmi's space-group tables (the rotation parts of a symmorphic group in the same
// axes) and against the metric of a cell of each setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "lattice/lattice.h"
#include "point_group_reference.h"

namespace dravo {
namespace {

using test::Ints;
using test::ReferenceOperation;
using test::Rows;

Rows rowsOf(const IMat3& m) {
  Rows r{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r[i - 1][j - 1] = m[at(i, j)];
  return r;
}

Ints ints(const Triple& t) { return {t[0], t[1], t[2]}; }

std::vector<Triple> triplesUpTo(int bound) {
  std::vector<Triple> out;
  for (int i = -bound; i <= bound; ++i)
    for (int j = -bound; j <= bound; ++j)
      for (int k = -bound; k <= bound; ++k) out.push_back({i, j, k});
  return out;
}

TEST(GroupOperations, AreTheRotationPartsOfGemmisSpaceGroupInEverySetting) {
  for (int g = 1; g <= 53; ++g) {
    SCOPED_TRACE(test::spaceGroupOfSetting(g));
    const std::vector<ReferenceOperation> ref = test::referenceOperations(g);
    ASSERT_FALSE(ref.empty());
    const GroupOperations& ops = groupOperations(g);
    EXPECT_EQ(ops.order, static_cast<int>(ref.size()));
    for (int i = 0; i < ops.order; ++i) {
      const Rows m = rowsOf(ops.ops[i]);
      EXPECT_TRUE(std::any_of(ref.begin(), ref.end(),
                              [&](const ReferenceOperation& o) { return o.r == m; }))
          << "operation " << i;
    }
    for (const ReferenceOperation& o : ref) {
      IMat3 m = byRows(o.r[0][0], o.r[0][1], o.r[0][2], o.r[1][0], o.r[1][1], o.r[1][2],
                       o.r[2][0], o.r[2][1], o.r[2][2]);
      EXPECT_TRUE(isGroupOperation(g, m));
    }
  }
}

// A plane is a mirror plane exactly when gemmi's group holds a reflection through it, an axis a
// two-fold axis exactly when it holds a two-fold rotation about it; every triple up to index 3,
// opposite and multiple ones too.
TEST(SymmetryElements, ExactlyTheReflectionsAndTwofoldRotationsOfTheGroup) {
  const std::vector<Triple> triples = triplesUpTo(3);
  for (int g = 1; g <= 53; ++g) {
    SCOPED_TRACE(test::spaceGroupOfSetting(g));
    const std::vector<ReferenceOperation> ref = test::referenceOperations(g);
    for (const Triple& t : triples) {
      EXPECT_EQ(isMirrorPlane(g, t), test::reflectsThrough(ref, ints(t)))
          << "(" << t[0] << " " << t[1] << " " << t[2] << ")";
      EXPECT_EQ(isTwofoldAxis(g, t), test::turnsAbout(ref, ints(t)))
          << "[" << t[0] << " " << t[1] << " " << t[2] << "]";
      EXPECT_EQ(SYMELEM(g, t, ElementKind::Plane), isMirrorPlane(g, t));
      EXPECT_EQ(SYMELEM(g, t, ElementKind::Axis), isTwofoldAxis(g, t));
    }
    // The lists: one entry per reflection and per two-fold rotation, each an element, each once,
    // reduced with the first non-zero index positive.
    const SymmetryElements e = symmetryElements(g);
    const auto count = [&](int type) {
      return std::count_if(ref.begin(), ref.end(),
                           [&](const ReferenceOperation& o) { return o.type == type; });
    };
    EXPECT_EQ(static_cast<long>(e.mirrorPlanes.size()), count(-2));
    EXPECT_EQ(static_cast<long>(e.twofoldAxes.size()), count(2));
    for (const std::vector<Triple>* list : {&e.mirrorPlanes, &e.twofoldAxes})
      for (const Triple& t : *list) {
        EXPECT_EQ(lineOf(t), t);
        EXPECT_EQ(std::count(list->begin(), list->end(), t), 1);
      }
    for (const Triple& p : e.mirrorPlanes) EXPECT_TRUE(test::reflectsThrough(ref, ints(p)));
    for (const Triple& a : e.twofoldAxes) EXPECT_TRUE(test::turnsAbout(ref, ints(a)));
  }
}

// The metric of a cell of each setting, in double precision: the normal of a mirror (the
// direction its reflection reverses) has covariant components G n along the mirror's Miller
// indices. This tells Miller indices from normal directions where they differ (hexagonal axes).
std::array<double, 9> metricOf(CellSetting s) {
  const test::SettingCell x = test::cellOfSetting(s);
  const double a = x.a, b = x.b, c = x.c, al = x.alpha, be = x.beta, ga = x.gamma;
  const double r = std::acos(-1.0) / 180;
  const double len[3] = {a, b, c};
  const double cosines[3][3] = {{1, std::cos(ga * r), std::cos(be * r)},
                                {std::cos(ga * r), 1, std::cos(al * r)},
                                {std::cos(be * r), std::cos(al * r), 1}};
  std::array<double, 9> g{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) g[3 * i + j] = len[i] * len[j] * cosines[i][j];
  return g;
}

// The direction a reflection reverses: a non-zero column of R - I.
Ints reversedDirection(const Rows& r) {
  for (int j = 0; j < 3; ++j) {
    Ints c{r[0][j] - (j == 0), r[1][j] - (j == 1), r[2][j] - (j == 2)};
    if (c != Ints{0, 0, 0}) return c;
  }
  return {0, 0, 0};
}

bool parallel(const std::array<double, 3>& x, const Triple& t) {
  const double cx = x[1] * t[2] - x[2] * t[1], cy = x[2] * t[0] - x[0] * t[2],
               cz = x[0] * t[1] - x[1] * t[0];
  const double nx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  const double nt = std::sqrt(double(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]));
  return std::sqrt(cx * cx + cy * cy + cz * cz) < 1e-9 * nx * nt;
}

TEST(SymmetryElements, MirrorPlanesAreMillerIndicesOfTheMirrors) {
  for (int g = 1; g <= 53; ++g) {
    SCOPED_TRACE(test::spaceGroupOfSetting(g));
    const std::array<double, 9> m = metricOf(pointGroup(g).setting);
    const std::vector<Triple> planes = symmetryElements(g).mirrorPlanes;
    for (const ReferenceOperation& o : test::referenceOperations(g)) {
      if (o.type != -2) continue;
      const Ints n = reversedDirection(o.r);
      std::array<double, 3> covariant{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) covariant[i] += m[3 * i + j] * static_cast<double>(n[j]);
      EXPECT_EQ(std::count_if(planes.begin(), planes.end(),
                              [&](const Triple& p) { return parallel(covariant, p); }),
                1)
          << "mirror normal to [" << n[0] << " " << n[1] << " " << n[2] << "]";
    }
  }
  // The worked case: in hexagonal axes the mirror normal to [1 0 0] is (2 -1 0), the one normal
  // to [2 1 0] is (1 0 0).
  const std::vector<Triple> p = symmetryElements(48).mirrorPlanes;
  EXPECT_NE(std::find(p.begin(), p.end(), Triple{2, -1, 0}), p.end());
  EXPECT_NE(std::find(p.begin(), p.end(), Triple{1, 0, 0}), p.end());
  EXPECT_EQ(std::find(p.begin(), p.end(), Triple{2, 1, 0}), p.end());
}

// The rotation axes and their symbols, counted by symbol, as the Hermann-Mauguin symbols of
// the 32 point groups name them; each axis with its symbol an operation of gemmi's group.
TEST(SymmetryElements, RotationAxesAndTheirOrders) {
  // Axis symbol -> number of such axes, by point group.
  using Counts = std::map<int, int>;
  const Counts none, two1{{2, 1}}, two3{{2, 3}}, four1{{4, 1}}, m4{{-4, 1}}, three1{{3, 1}},
      m3{{-3, 1}}, six1{{6, 1}}, m6{{-6, 1}};
  const Counts counts[53] = {
      none, none, two1, two1, two1, none, none, none, two1, two1, two1,  // 1 .. 2/m11
      two3, two1, two1, two1, two3,                                      // 222 .. mmm
      four1, m4, four1, {{4, 1}, {2, 4}}, four1, {{-4, 1}, {2, 2}}, {{-4, 1}, {2, 2}},
      {{4, 1}, {2, 4}},                                                  // 4 .. 4/mmm
      three1, three1, m3, m3,                                            // 3, -3
      {{3, 1}, {2, 3}}, {{3, 1}, {2, 3}}, {{3, 1}, {2, 3}}, {{3, 1}, {2, 3}},  // 32
      three1, three1, three1, three1,                                    // 3m
      {{-3, 1}, {2, 3}}, {{-3, 1}, {2, 3}}, {{-3, 1}, {2, 3}}, {{-3, 1}, {2, 3}},  // -3m
      six1, m6, six1, {{6, 1}, {2, 6}}, six1, {{-6, 1}, {2, 3}}, {{-6, 1}, {2, 3}},
      {{6, 1}, {2, 6}},                                                  // 6 .. 6/mmm
      {{2, 3}, {3, 4}}, {{2, 3}, {-3, 4}}, {{4, 3}, {3, 4}, {2, 6}}, {{-4, 3}, {3, 4}},
      {{4, 3}, {-3, 4}, {2, 6}}};                                        // cubic
  for (int g = 1; g <= 53; ++g) {
    SCOPED_TRACE(test::spaceGroupOfSetting(g));
    const std::vector<ReferenceOperation> ref = test::referenceOperations(g);
    Counts found;
    for (const RotationAxis& a : symmetryElements(g).rotationAxes) {
      ++found[a.order];
      EXPECT_EQ(lineOf(a.axis), a.axis);
      // A rotation of that order keeps the axis; a rotoinversion -1 x (rotation) reverses it.
      const Ints u = ints(a.axis);
      EXPECT_TRUE(std::any_of(ref.begin(), ref.end(), [&](const ReferenceOperation& o) {
        return o.type == a.order && test::times(o.r, u) == (a.order > 0 ? u : test::negative(u));
      })) << "[" << u[0] << " " << u[1] << " " << u[2] << "] order " << a.order;
    }
    EXPECT_EQ(found, counts[g - 1]);
  }
}

// The direction lists of the table only order the elements: each names an element of its
// group, a rotation axis or the normal of a mirror.
TEST(SymmetryElements, TheListingOrderNamesElementsOfTheGroup) {
  for (int g = 1; g <= 53; ++g) {
    SCOPED_TRACE(test::spaceGroupOfSetting(g));
    const PointGroup& p = pointGroup(g);
    const SymmetryElements e = symmetryElements(g);
    const std::vector<ReferenceOperation> ref = test::referenceOperations(g);
    for (const Triple& d : p.axisOrder) {
      if (d == Triple{0, 0, 0}) break;
      EXPECT_TRUE(std::any_of(e.rotationAxes.begin(), e.rotationAxes.end(),
                              [&](const RotationAxis& a) { return a.axis == d; }));
    }
    for (const Triple& d : p.mirrorOrder) {
      if (d == Triple{0, 0, 0}) break;
      EXPECT_TRUE(std::any_of(ref.begin(), ref.end(), [&](const ReferenceOperation& o) {
        return o.type == -2 && test::times(o.r, ints(d)) == test::negative(ints(d));
      })) << "no mirror normal to [" << d[0] << " " << d[1] << " " << d[2] << "]";
    }
  }
}

}  // namespace
}  // namespace dravo
