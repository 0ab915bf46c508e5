// Intrinsic twinning by lattice symmetry on a sweep of every point-group setting, each lattice
// it admits, planes and axes with indices -4..4: every element the element loop gives a
// rational normal is exactly normal to it in an exact metric of the setting, and the twin
// index the loop gives the pair is the one a count of the lattice nodes restored by the exact
// two-fold rotation finds (centring vectors from gemmi's table).
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>

#include "analysis/exploration.h"
#include "analysis/stages.h"
#include "sweep_record.h"

namespace dravo {
namespace {

using test::Ints;
using test::IntMetric;

Ints ints(const Triple& t) { return {t[0], t[1], t[2]}; }

Ints covariant(const IntMetric& g, const Ints& d) {
  Ints c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i] += g[i][j] * d[j];
  return c;
}

bool parallel(const Ints& x, const Ints& y) {
  return x[1] * y[2] == x[2] * y[1] && x[2] * y[0] == x[0] * y[2] && x[0] * y[1] == x[1] * y[0];
}

long long mod6(long long x) { return ((x % 6) + 6) % 6; }

bool isNode(const std::vector<Ints>& centring, const Ints& sixths) {
  const Ints t{mod6(sixths[0]), mod6(sixths[1]), mod6(sixths[2])};
  return std::find(centring.begin(), centring.end(), t) != centring.end();
}

// The nodes of the lattice (positions in sixths of the cell's edges) that the two-fold rotation
// about the direction d, R x = 2 (d.G.x) / (d.G.d) d - x, carries to nodes, counted over a
// block of P1 x P2 x P3 cells after which the pattern repeats (P_i = D / gcd(D, 2 (G d)_i),
// D = d.G.d): the twin index is the number of nodes over the number restored.
long long countedTwinIndex(const IntMetric& g, const std::vector<Ints>& centring, const Ints& d) {
  const Ints gd = covariant(g, d);
  const long long dd = gd[0] * d[0] + gd[1] * d[1] + gd[2] * d[2];
  long long period[3];
  for (int i = 0; i < 3; ++i) period[i] = dd / std::gcd(dd, 2 * std::llabs(gd[i]));
  long long nodes = 0, restored = 0;
  for (long long n0 = 0; n0 < period[0]; ++n0)
    for (long long n1 = 0; n1 < period[1]; ++n1)
      for (long long n2 = 0; n2 < period[2]; ++n2)
        for (const Ints& c : centring) {
          const Ints x{6 * n0 + c[0], 6 * n1 + c[1], 6 * n2 + c[2]};
          ++nodes;
          const long long s = gd[0] * x[0] + gd[1] * x[1] + gd[2] * x[2];
          Ints y{};
          bool whole = true;
          for (int k = 0; k < 3 && whole; ++k) {
            whole = (2 * s * d[k]) % dd == 0;
            y[k] = 2 * s * d[k] / dd - x[k];
          }
          restored += whole && isNode(centring, y);
        }
  EXPECT_EQ(nodes % restored, 0);
  return nodes / restored;
}

TEST(ITlsSweep, EveryExactNormalAndItsTwinIndexAsTheRestoredNodesCountIt) {
  std::map<std::tuple<CellSetting, int, Ints>, long long> counted;  // by metric, nodes, axis
  std::set<int> holohedries;
  int pairs = 0, beyondTheConventionalProduct = 0;
  for (int g = 1; g <= 53; ++g)
    for (int latt = 1; latt <= 8; ++latt)
      for (int ikind : {0, 1}) {
        const InputRecord rec = test::sweepRecord(g, latt, ikind, 4, 20);
        RunParams run;
        setUpRecord(rec, run);
        if (checkRecord(rec, run)) continue;  // a lattice the group refuses
        SCOPED_TRACE("group " + std::to_string(g) + " lattice " + std::to_string(latt) +
                     (ikind ? " axes" : " planes"));
        const CellSetting setting = pointGroup(g).setting;
        const IntMetric metric = test::exactMetricOfSetting(setting);
        // run.latt is P for a cell in rhombohedral axes: the cell is primitive.
        const std::vector<Ints> centring = test::centringInSixths(run.latt);
        for (const ListedElement& listed : listElements(run)) {
          if (listed.skipped != SkipReason::None) continue;
          const ElementTask task = elementTask(run, listed);
          const ElementToExplore& el = task.element;
          if (task.skipped != SkipReason::None || el.itlsNormal == Triple{0, 0, 0}) continue;
          ++pairs;
          holohedries.insert(run.holo);
          const Ints plane = ints(ikind ? el.itlsNormal : el.elem);
          const Ints direction = ints(ikind ? el.elem : el.itlsNormal);
          const std::string what = "(" + std::to_string(plane[0]) + " " +
                                   std::to_string(plane[1]) + " " + std::to_string(plane[2]) +
                                   ") [" + std::to_string(direction[0]) + " " +
                                   std::to_string(direction[1]) + " " +
                                   std::to_string(direction[2]) + "]";
          EXPECT_TRUE(parallel(covariant(metric, direction), plane)) << what;
          auto known = counted.find({setting, run.latt, direction});
          if (known == counted.end())
            known = counted
                        .emplace(std::tuple{setting, run.latt, direction},
                                 countedTwinIndex(metric, centring, direction))
                        .first;
          EXPECT_EQ(el.itlsTwinIndex, known->second) << what;
          const long long n = std::llabs(plane[0] * direction[0] + plane[1] * direction[1] +
                                         plane[2] * direction[2]);
          beyondTheConventionalProduct += known->second != (n % 2 ? n : n / 2);
        }
      }
  // Every holohedry with an exact normal; pairs of R lattices whose twin index the product of
  // the conventional indices does not give (for the other lattices it does).
  EXPECT_EQ(holohedries, (std::set<int>{9, 10, 11, 16, 24, 37, 38, 48, 53}));
  EXPECT_GT(pairs, 5000);
  EXPECT_GT(beyondTheConventionalProduct, 100);
}

}  // namespace
}  // namespace dravo
