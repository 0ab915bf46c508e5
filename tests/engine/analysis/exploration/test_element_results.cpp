// The exploration of an element is a function of the run parameters, the cell metrics and the
// element alone: explored in another order, or side by side in threads, every element gives
// the same result, rendered to the same report text, as in the run's own order. This is what lets elements be explored in parallel and reported in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/stages.h"
#include "exploration_test_support.h"
#include "output/report.h"
#include "analysis/result_model.h"

namespace dravo {
namespace {

using testing::Silent;

// Report and console text of one element result.
std::string rendered(const RunParams& run, const ElementResult& r) {
  std::ostringstream console, report;
  const Output out(console, &report);
  writeElementReport(run, r, out);
  return console.str() + "\f" + report.str();
}

RunParams runOf(const InputRecord& rec) {
  RunParams run;
  setUpRecord(rec, run);
  return run;
}

InputRecord record(int group, int latt, int ikind, float a, float b, float c, float alpha,
                   float beta, float gamma, int lo, int hi, int nmax) {
  InputRecord r;
  r.igroup = group;
  r.latt = latt;
  r.ikind = ikind;
  r.a = a, r.b = b, r.c = c, r.alpha = alpha, r.beta = beta, r.gamma = gamma;
  for (int k = 0; k < 3; ++k) r.idx[2 * k] = lo, r.idx[2 * k + 1] = hi;
  r.nmax = nmax;
  r.omega1 = 0.f;
  r.omega2 = 6.f;
  r.tollin = 0.5f;
  return r;
}

TEST(ElementResults, SameInAnyOrderAndSideBySide) {
  const InputRecord records[] = {
      record(16, 1, 0, 4.961f, 7.967f, 5.740f, 90.f, 90.f, 90.f, 0, 1, 10),   // aragonite planes
      record(9, 7, 1, 8.56f, 12.96f, 7.21f, 90.f, 116.1f, 90.f, -1, 1, 8),    // monoclinic C axes
      record(2, 1, 0, 7.1f, 7.6f, 8.0f, 95.f, 100.f, 105.f, 0, 2, 6),         // triclinic planes
  };
  for (const InputRecord& rec : records) {
    const RunParams run = runOf(rec);
    ASSERT_FALSE(checkRecord(rec, run).has_value());
    const CellMetrics cell = deriveCell(run).m;
    std::vector<ElementTask> tasks;
    for (const ListedElement& listed : listElements(run)) tasks.push_back(elementTask(run, listed));
    ASSERT_GT(tasks.size(), 3u);
    Silent silent;

    std::vector<std::string> inOrder;
    for (const ElementTask& t : tasks)
      inOrder.push_back(rendered(run, exploreElement(run, cell, t, silent)));
    int explored = 0;
    for (const ElementTask& t : tasks) explored += t.skipped == SkipReason::None;
    ASSERT_GT(explored, 1);

    std::vector<std::string> reversed(tasks.size());
    for (std::size_t k = tasks.size(); k-- > 0;)
      reversed[k] = rendered(run, exploreElement(run, cell, tasks[k], silent));
    EXPECT_EQ(reversed, inOrder);

    std::vector<std::string> sideBySide(tasks.size());
    std::vector<std::thread> workers;
    for (std::size_t k = 0; k < tasks.size(); ++k)
      workers.emplace_back([&, k] {
        Silent own;
        sideBySide[k] = rendered(run, exploreElement(run, cell, tasks[k], own));
      });
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(sideBySide, inOrder);
  }
}

}  // namespace
}  // namespace dravo
