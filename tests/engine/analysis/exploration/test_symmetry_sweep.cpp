// A crystal's own symmetry is never a twin law. On a sweep of every point-group setting, each
// lattice it accepts, planes and axes with indices -2..2, explored in memory: an element is set
// aside as a symmetry element exactly when its operation (the reflection through the plane, the
// two-fold rotation about the axis) is an operation of the point group; the pair analysis says
// the same of the plane and the direction of every pair; no located pair of twin index 1 has its
// twin operation in the point group; the twinning type and the TwinCrys class of a merohedry
// follow the operations. The operations are gemmi's (the rotations of a symmorphic space group
// of the setting), and the twin operations are formed here.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analysis/stages.h"
#include "analysis/exploration.h"
#include "analysis/result_model.h"
#include "sweep_record.h"

namespace dravo {
namespace {

using test::Ints;
using test::ReferenceOperation;

class Silent : public ExplorationObserver {
 public:
  bool regionStarted(const ElementToExplore&, int) override { return true; }
};

Ints ints(const Triple& t) { return {t[0], t[1], t[2]}; }

std::string named(const Triple& t) {
  return std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]);
}

// What the sweep met, to show that it holds the cases it is for.
struct Tally {
  int records = 0, setAside = 0, explored = 0, pairs = 0, indexOne = 0, blocks = 0;
  std::map<int, int> recordsOfGroup;
};

void checkSweepRecord(const RunParams& run, const std::vector<ReferenceOperation>& group,
                      const std::vector<ReferenceOperation>& holohedry, Tally& tally) {
  const bool planes = run.kind == ElementKind::Plane;
  const CellMetrics cell = deriveCell(run).m;
  Silent silent;
  for (const ListedElement& listed : listElements(run)) {
    const ElementTask task = elementTask(run, listed);
    if (task.skipped == SkipReason::Repeat) continue;
    const Ints e = ints(task.element.elem);
    const bool symmetric = planes ? test::reflectsThrough(group, e) : test::turnsAbout(group, e);
    EXPECT_EQ(task.skipped == SkipReason::SymmetryElement, symmetric)
        << named(task.element.elem);
    if (task.skipped != SkipReason::None) {
      tally.setAside += task.skipped == SkipReason::SymmetryElement;
      continue;
    }
    ++tally.explored;
    const ElementResult r = exploreElement(run, cell, task, silent);
    ASSERT_FALSE(r.error || r.cancelled) << named(task.element.elem);
    for (const TwinLatticeBlock& b : r.twinLattices) {
      ++tally.blocks;
      const TwinPair& p = r.pairs[b.pair - 1];
      EXPECT_EQ(b.planeIsSymmetry, test::reflectsThrough(group, ints(p.plane))) << named(p.plane);
      EXPECT_EQ(b.directionIsSymmetry, test::turnsAbout(group, ints(p.direction)))
          << named(p.direction);
    }
    for (const ReportedPair& p : r.reported) {
      ++tally.pairs;
      const std::string what = named(task.element.elem) + ": (" + named(p.plane) + ") [" +
                               named(p.direction) + "]";
      const test::RationalMatrix m =
          test::twinOperationOf(ints(p.plane), ints(p.direction), planes);
      if (p.twinIndex == 1) {
        ++tally.indexOne;
        EXPECT_FALSE(test::holdsOperation(group, m.n, m.d)) << what;
      }
      if (p.twinType == 1 || p.twinType == 2) {
        // Syngonic merohedry when the twin operation is one of the holohedry; class I (mt_I)
        // when -M is one of the point group.
        EXPECT_EQ(p.twinType == 1, test::holdsOperation(holohedry, m.n, m.d)) << what;
        const test::RationalMatrix minus =
            test::twinOperationOf(ints(p.plane), ints(p.direction), planes, true);
        EXPECT_EQ(p.law.cifLatticeType == "mt_I", test::holdsOperation(group, minus.n, minus.d))
            << what;
      }
    }
  }
}

TEST(SymmetrySweep, ACrystalsOwnSymmetryIsNeverATwinLaw) {
  Tally tally;
  for (int g = 1; g <= 53; ++g) {
    const std::vector<ReferenceOperation> group = test::referenceOperations(g);
    ASSERT_FALSE(group.empty()) << g;
    for (int latt = 1; latt <= 8; ++latt)
      for (int ikind : {0, 1}) {
        // Every element with indices -2..2, regions up to twin index 3 (enough for pairs of index
        // 1 and their neighbours, and quick).
        const InputRecord rec = test::sweepRecord(g, latt, ikind, 2, 3);
        RunParams run;
        setUpRecord(rec, run);
        if (checkRecord(rec, run)) continue;  // a lattice the group refuses
        SCOPED_TRACE("group " + std::to_string(g) + " lattice " + std::to_string(latt) +
                     (ikind ? " axes" : " planes"));
        ++tally.records;
        ++tally.recordsOfGroup[g];
        checkSweepRecord(run, group, test::operationsOf(test::holohedryOfSetting(g, run.rhomb)),
                    tally);
      }
  }
  // Every group with planes and axes on at least one lattice; elements set aside and explored,
  // pairs of twin index 1 and twin-lattice blocks.
  EXPECT_EQ(tally.recordsOfGroup.size(), 53u);
  for (const auto& [g, n] : tally.recordsOfGroup) EXPECT_GE(n, 2) << g;
  EXPECT_GT(tally.setAside, 500);
  EXPECT_GT(tally.explored, 10000);
  EXPECT_GT(tally.indexOne, 500);
  EXPECT_GT(tally.blocks, 5000);
}

}  // namespace
}  // namespace dravo
