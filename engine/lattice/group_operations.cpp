// Point-group operations: the generators of each of the 53 settings of the point-group table, as
// integer matrices acting on the components of lattice directions in the setting's own basis,
// and the groups they generate, closed at compile time. Hexagonal and trigonal (H) settings use
// hexagonal axes (a = b, gamma = 120), the (R) settings rhombohedral axes, the monoclinic and
// orthorhombic settings the axes their symbols name.
#include <cstddef>
#include <utility>

#include "lattice/lattice.h"

namespace dravo {

namespace {

constexpr bool same(const IMat3& x, const IMat3& y) {
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i] != y[i]) return false;
  return true;
}

constexpr IMat3 E = byRows(1, 0, 0, 0, 1, 0, 0, 0, 1);
constexpr IMat3 INV = byRows(-1, 0, 0, 0, -1, 0, 0, 0, -1);

// Two-fold rotations about and mirrors normal to the cell axes (of a cell whose other two axes
// are normal to that one).
constexpr IMat3 TWO_X = byRows(1, 0, 0, 0, -1, 0, 0, 0, -1);
constexpr IMat3 TWO_Y = byRows(-1, 0, 0, 0, 1, 0, 0, 0, -1);
constexpr IMat3 TWO_Z = byRows(-1, 0, 0, 0, -1, 0, 0, 0, 1);
constexpr IMat3 M_X = byRows(-1, 0, 0, 0, 1, 0, 0, 0, 1);
constexpr IMat3 M_Y = byRows(1, 0, 0, 0, -1, 0, 0, 0, 1);
constexpr IMat3 M_Z = byRows(1, 0, 0, 0, 1, 0, 0, 0, -1);

// Tetragonal and cubic axes: 4 and -4 about c, 3 about [1 1 1].
constexpr IMat3 FOUR_Z = byRows(0, -1, 0, 1, 0, 0, 0, 0, 1);
constexpr IMat3 MINUS_FOUR_Z = byRows(0, 1, 0, -1, 0, 0, 0, 0, -1);
constexpr IMat3 THREE_XYZ = byRows(0, 0, 1, 1, 0, 0, 0, 1, 0);

// Hexagonal axes: 3, 6 and -6 about c; the two-fold rotations about [1 0 0] and [1 -1 0] and
// the mirrors normal to them (Miller indices (2 -1 0) and (1 -1 0)).
constexpr IMat3 THREE_Z = byRows(0, -1, 0, 1, -1, 0, 0, 0, 1);
constexpr IMat3 SIX_Z = byRows(1, -1, 0, 1, 0, 0, 0, 0, 1);
constexpr IMat3 MINUS_SIX_Z = byRows(-1, 1, 0, -1, 0, 0, 0, 0, -1);
constexpr IMat3 TWO_A = byRows(1, -1, 0, 0, -1, 0, 0, 0, -1);
constexpr IMat3 TWO_A_MINUS_B = byRows(0, -1, 0, -1, 0, 0, 0, 0, -1);
constexpr IMat3 M_A = byRows(-1, 1, 0, 0, 1, 0, 0, 0, 1);
constexpr IMat3 M_A_MINUS_B = byRows(0, 1, 0, 1, 0, 0, 0, 0, 1);

// Rhombohedral axes: 3 about [1 1 1], the two-fold rotation about [1 -1 0] and the mirror
// normal to it (the exchange of a and b).
constexpr IMat3 THREE_R = THREE_XYZ;
constexpr IMat3 TWO_R = byRows(0, -1, 0, -1, 0, 0, 0, 0, -1);
constexpr IMat3 M_R = byRows(0, 1, 0, 1, 0, 0, 0, 0, 1);

struct Generators {
  int count = 0;
  std::array<IMat3, 3> ops{};
};

constexpr Generators gen() { return {}; }
constexpr Generators gen(const IMat3& a) { return {1, {a}}; }
constexpr Generators gen(const IMat3& a, const IMat3& b) { return {2, {a, b}}; }
constexpr Generators gen(const IMat3& a, const IMat3& b, const IMat3& c) {
  return {3, {a, b, c}};
}

// By point-group number, in the order of the point-group table.
constexpr std::array<Generators, 53> GENERATORS = {{
    gen(),                          // 1      1
    gen(INV),                       // 2      -1
    gen(TWO_Y),                     // 3      121
    gen(TWO_Z),                     // 4      112
    gen(TWO_X),                     // 5      211
    gen(M_Y),                       // 6      1m1
    gen(M_Z),                       // 7      11m
    gen(M_X),                       // 8      m11
    gen(TWO_Y, INV),                // 9      12/m1
    gen(TWO_Z, INV),                // 10     112/m
    gen(TWO_X, INV),                // 11     2/m11
    gen(TWO_X, TWO_Y),              // 12     222
    gen(M_X, M_Y),                  // 13     mm2
    gen(M_X, M_Z),                  // 14     m2m
    gen(M_Y, M_Z),                  // 15     2mm
    gen(TWO_X, TWO_Y, INV),         // 16     mmm
    gen(FOUR_Z),                    // 17     4
    gen(MINUS_FOUR_Z),              // 18     -4
    gen(FOUR_Z, INV),               // 19     4/m
    gen(FOUR_Z, TWO_X),             // 20     422
    gen(FOUR_Z, M_X),               // 21     4mm
    gen(MINUS_FOUR_Z, TWO_X),       // 22     -42m
    gen(MINUS_FOUR_Z, M_X),         // 23     -4m2
    gen(FOUR_Z, TWO_X, INV),        // 24     4/mmm
    gen(THREE_Z),                   // 25     3 (H)
    gen(THREE_R),                   // 26     3 (R)
    gen(THREE_Z, INV),              // 27     -3(H)
    gen(THREE_R, INV),              // 28     -3(R)
    gen(THREE_Z, TWO_A),            // 29     32(H): an R lattice has its two-fold axes along a
    gen(THREE_R, TWO_R),            // 30     32(R)
    gen(THREE_Z, TWO_A),            // 31     321
    gen(THREE_Z, TWO_A_MINUS_B),    // 32     312
    gen(THREE_Z, M_A),              // 33     3m(H): the mirrors normal to a, b, a + b
    gen(THREE_R, M_R),              // 34     3m(R)
    gen(THREE_Z, M_A),              // 35     3m1
    gen(THREE_Z, M_A_MINUS_B),      // 36     31m
    gen(THREE_Z, TWO_A, INV),       // 37     -3m H
    gen(THREE_R, TWO_R, INV),       // 38     -3m R
    gen(THREE_Z, TWO_A, INV),       // 39     -3m1
    gen(THREE_Z, TWO_A_MINUS_B, INV),  // 40  -31m
    gen(SIX_Z),                     // 41     6
    gen(MINUS_SIX_Z),               // 42     -6
    gen(SIX_Z, INV),                // 43     6/m
    gen(SIX_Z, TWO_A),              // 44     622
    gen(SIX_Z, M_A),                // 45     6mm
    gen(MINUS_SIX_Z, M_A),          // 46     -6m2
    gen(MINUS_SIX_Z, TWO_A),        // 47     -62m
    gen(SIX_Z, TWO_A, INV),         // 48     6/mmm
    gen(TWO_Z, THREE_XYZ),          // 49     23
    gen(TWO_Z, THREE_XYZ, INV),     // 50     m-3
    gen(FOUR_Z, THREE_XYZ),         // 51     432
    gen(MINUS_FOUR_Z, THREE_XYZ),   // 52     -43m
    gen(FOUR_Z, THREE_XYZ, INV),    // 53     m-3m
}};

constexpr bool contains(const GroupOperations& g, const IMat3& m) {
  for (int i = 0; i < g.order; ++i)
    if (same(g.ops[i], m)) return true;
  return false;
}

// The group the generators generate: every product of a member and a generator joins until none
// is new. A finite point group has at most 48 operations; a product beyond that would mean a
// generator of infinite order, and the order is left 0 (the static_assert below rejects it).
constexpr GroupOperations closure(const Generators& gens) {
  GroupOperations g;
  g.order = 1;
  g.ops[0] = E;
  for (int i = 0; i < g.order; ++i)
    for (int k = 0; k < gens.count; ++k) {
      const IMat3 p = product(g.ops[i], gens.ops[k]);
      if (contains(g, p)) continue;
      if (g.order == MAXORDER) return GroupOperations{};
      g.ops[g.order++] = p;
    }
  return g;
}

// Each group closed in a constant evaluation of its own (one evaluation for all 53 would pass
// the step limit of some compilers).
template <std::size_t G>
constexpr GroupOperations CLOSED = closure(GENERATORS[G]);

template <std::size_t... G>
constexpr std::array<const GroupOperations*, 53> closedGroups(std::index_sequence<G...>) {
  return {&CLOSED<G>...};
}

constexpr std::array<const GroupOperations*, 53> GROUPS =
    closedGroups(std::make_index_sequence<53>{});

// The orders of the 32 point groups in the 53 settings.
constexpr std::array<int, 53> ORDERS = {1,  2,  2,  2,  2,  2,  2,  2,  4,  4,  4,  4,  4,  4,
                                        4,  8,  4,  4,  8,  8,  8,  8,  8,  16, 3,  3,  6,  6,
                                        6,  6,  6,  6,  6,  6,  6,  6,  12, 12, 12, 12, 6,  6,
                                        12, 12, 12, 12, 12, 24, 12, 24, 24, 24, 48};

constexpr bool ordersAsExpected() {
  for (int g = 0; g < 53; ++g)
    if (GROUPS[g]->order != ORDERS[g]) return false;
  return true;
}
static_assert(ordersAsExpected(), "a generator list does not generate its point group");

}  // namespace

const GroupOperations& groupOperations(int group) { return *GROUPS[group - 1]; }

bool isGroupOperation(int group, const IMat3& m) {
  if (group < 1 || group > 53) return false;
  return contains(*GROUPS[group - 1], m);
}

}  // namespace dravo
