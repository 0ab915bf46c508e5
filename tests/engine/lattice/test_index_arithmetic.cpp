// MULTCHK, TWINDEX, VECADD and SYMELEM: the worked cases as tables.
#include <gtest/gtest.h>

#include <string>

#include "output/report.h"
#include "geometry_test_support.h"

namespace dravo {
namespace {

TEST(Multchk, WorkedCases) {
  struct Case {
    Triple t;
    bool multiple;
  };
  const Case cases[] = {
      {{1, 0, 0}, false},  {{1, 1, 1}, false},  {{0, 0, 3}, true},    {{2, 2, 2}, true},
      {{3, 0, 6}, true},   {{2, 4, 8}, true},   {{2, 4, 6}, false},   {{4, 6, 8}, false},
      {{0, 0, 0}, false},  {{-2, 0, 0}, true},  {{0, -1, 0}, false},  {{2, -2, 0}, true},
      {{1, 2, 0}, false},  {{2, 3, 0}, false},  {{0, 4, -6}, false},  {{0, -3, 9}, true},
      {{2, 2, 3}, false},  {{-3, 3, -3}, true}, {{2, -6, 18}, true},  {{1, 2, 4}, false},
      {{6, 3, 3}, true},   {{4, 0, 10}, false},
  };
  for (const Case& c : cases) {
    bool flag = false;
    MULTCHK(c.t, flag);
    EXPECT_EQ(flag, c.multiple) << c.t[0] << ' ' << c.t[1] << ' ' << c.t[2];
    bool set = true;  // never cleared
    MULTCHK(c.t, set);
    EXPECT_TRUE(set);
  }
}

// The exact integer answer for large components: coprime pairs whose float quotient lies within
// 0.001 of an integer are no multiples; true multiples stay multiples; |INT_MIN| is a value.
TEST(Multchk, LargeComponentsGetTheExactAnswer) {
  struct Case {
    Triple t;
    bool multiple;
  };
  const Case cases[] = {
      {{1999, 1998, 0}, false}, {{2001, 1000, 0}, false},  {{2000, 1000, 0}, true},
      {{3996, 1998, 0}, true},  {{1000001, 1000, 0}, false}, {{4001, 4000, 8000}, false},
      {{4000, 2000, 8000}, true}, {{-2147483647 - 1, 2, 0}, true}, {{-2147483647 - 1, 3, 0}, false},
      {{0, 1001, 1000}, false},
  };
  for (const Case& c : cases) {
    bool flag = false;
    MULTCHK(c.t, flag);
    EXPECT_EQ(flag, c.multiple) << c.t[0] << ' ' << c.t[1] << ' ' << c.t[2];
  }
}

// 64-bit products: primitive R indices of about 4000 times trial components of 2^20. A sum
// that fits 32 bits is exact; one beyond them is the largest int, above every limit.
TEST(Twindex, ProductsBeyond32BitsDoNotOverflow) {
  const int big = 1 << 20;
  TwinIndex t = TWINDEX({2000, 0, 0}, {big, 0, 0});  // 2097152000, just below 2^31
  EXPECT_EQ(t.n, 2097152000);
  EXPECT_EQ(t.idx, 1048576000);
  t = TWINDEX({-4000, 4000, -4000}, {big, -big, big});  // -3 x 4000 x 2^20
  EXPECT_EQ(t.n, 2147483647);
  EXPECT_EQ(t.idx, 2147483647);
  t = TWINDEX({4000, 4000, 4000}, {big, -big, 1});  // the products cancel: 4000
  EXPECT_EQ(t.n, 4000);
  EXPECT_EQ(t.idx, 2000);
}

TEST(Twindex, WorkedCases) {
  struct Case {
    Triple hkl, uvw;
    int n, idx;
  };
  const Case cases[] = {
      {{1, 1, 0}, {1, 1, 0}, 2, 1},   {{1, 0, 0}, {0, 1, 0}, 0, 0},
      {{1, 1, 1}, {1, 1, 1}, 3, 3},   {{0, 3, 1}, {0, -1, 3}, 0, 0},
      {{2, 3, 1}, {-1, -2, -4}, 12, 6}, {{1, -2, 3}, {3, 1, 2}, 7, 7},
  };
  for (const Case& c : cases) {
    const TwinIndex t = TWINDEX(c.hkl, c.uvw);
    EXPECT_EQ(t.n, c.n);
    EXPECT_EQ(t.idx, c.idx);
  }
}

TEST(Vecadd, WorkedCases) {
  struct Case {
    Triple a, b, sum;
    bool odd;
  };
  const Case cases[] = {
      {{1, 2, 3}, {1, 0, 0}, {2, 2, 3}, true},
      {{1, 1, 1}, {1, 1, 1}, {2, 2, 2}, false},
      {{0, 0, 0}, {-1, 2, 4}, {-1, 2, 4}, true},   // a negative odd sum
      {{-3, 5, 0}, {1, -1, 2}, {-2, 4, 2}, false},
      {{2, 2, -2}, {0, 0, -1}, {2, 2, -3}, true},  // the last component
  };
  for (const Case& c : cases) {
    bool odd = false;
    EXPECT_EQ(VECADD(c.a, c.b, odd), c.sum);
    EXPECT_EQ(odd, c.odd);
    bool kept = true;  // never cleared
    VECADD(c.a, c.b, kept);
    EXPECT_TRUE(kept);
  }
}

// A plane is a symmetry element when the reflection through it is an operation of the group, an
// axis when the two-fold rotation about it is; opposite and multiple indices name one element.
TEST(Symelem, ElementsWhoseOperationIsInTheGroup) {
  struct Case {
    int group;
    Triple t;
    int kind;
    const char* line;  // nullptr: nothing written, count kept
  };
  const Case cases[] = {
      {16, {1, 0, 0}, 1, "  THE AXIS [  1  0  0] IS A SYMMETRY AXIS FOR THE GROUP mmm  "},
      {16, {-1, 0, 0}, 1, "  THE AXIS [ -1  0  0] IS A SYMMETRY AXIS FOR THE GROUP mmm  "},
      {16, {0, 0, 2}, 2, "  THE PLANE (  0  0  2) IS A SYMMETRY PLANE FOR THE GROUP mmm  "},
      {16, {1, 1, 0}, 2, nullptr},
      {1, {1, 0, 0}, 1, nullptr},    // no two-fold rotation
      {12, {0, 1, 0}, 2, nullptr},   // 222 has no reflection
      {37, {1, 1, 0}, 2, "  THE PLANE (  1  1  0) IS A SYMMETRY PLANE FOR THE GROUP -3m H"},
      // Hexagonal axes: the mirror normal to [1 0 0] is (2 -1 0), the one normal to [2 1 0] is
      // (1 0 0).
      {37, {1, -2, 0}, 2, "  THE PLANE (  1 -2  0) IS A SYMMETRY PLANE FOR THE GROUP -3m H"},
      {39, {1, 0, 0}, 2, nullptr},   // -3m1 has no mirror (1 0 0)
      {40, {1, 0, 0}, 2, "  THE PLANE (  1  0  0) IS A SYMMETRY PLANE FOR THE GROUP -31m "},
      {45, {2, 1, 0}, 2, nullptr},   // nor 6mm (2 1 0)
      {45, {1, 0, 0}, 2, "  THE PLANE (  1  0  0) IS A SYMMETRY PLANE FOR THE GROUP 6mm  "},
      {42, {0, 0, 1}, 2, "  THE PLANE (  0  0  1) IS A SYMMETRY PLANE FOR THE GROUP -6   "},
      {42, {0, 0, 1}, 1, nullptr},   // -6 = 3/m holds no two-fold rotation
      {31, {0, 0, 1}, 1, nullptr},   // 3 of 321 neither: the Dauphine twin
      {31, {1, 1, 0}, 1, "  THE AXIS [  1  1  0] IS A SYMMETRY AXIS FOR THE GROUP 321  "},
      {26, {1, 1, 1}, 1, nullptr},   // 3 (R) in rhombohedral axes
      {38, {0, 1, -1}, 1, "  THE AXIS [  0  1 -1] IS A SYMMETRY AXIS FOR THE GROUP -3m R"},
      {53, {0, 1, -1}, 2, "  THE PLANE (  0  1 -1) IS A SYMMETRY PLANE FOR THE GROUP m-3m "},
      {53, {1, 1, 1}, 1, nullptr},   // three-fold axes hold no two-fold rotation
      {32, {2, 1, 0}, 1, "  THE AXIS [  2  1  0] IS A SYMMETRY AXIS FOR THE GROUP 312  "},
      {32, {2, 1, 0}, 2, nullptr},   // 312 has no reflection
      {16, {0, 0, 0}, 2, nullptr},   // no element
  };
  for (const Case& c : cases) {
    test::MemoryOutput mem;
    const ElementKind kind = c.kind == 1 ? ElementKind::Axis : ElementKind::Plane;
    const bool symmetric = SYMELEM(c.group, c.t, kind);
    EXPECT_EQ(symmetric, c.line != nullptr);
    if (symmetric) writeSymmetryElement(c.group, c.t, kind, mem.out);  // the report's line
    EXPECT_EQ(mem.console.str(), "");
    if (c.line == nullptr)
      EXPECT_EQ(mem.report.str(), "");
    else
      EXPECT_EQ(mem.report.str(), std::string("\n") + c.line + "\n");
  }
}

}  // namespace
}  // namespace dravo
