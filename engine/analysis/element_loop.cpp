// Element loop: every direction or plane of the record's ranges, each lattice element once,
// symmetry elements of the point group and multiples set aside; and the exploration of one
// element, from its primitive-cell indices to the analysis of its twin lattices.
#include <algorithm>
#include <cstdlib>

#include "analysis/exploration.h"
#include "analysis/result_model.h"
#include "lattice/lattice.h"
#include "search/triple_set.h"

namespace dravo {

namespace {

bool insideRanges(const Triple& r, const Triple& lo, const Triple& hi) {
  for (int k = 0; k < 3; ++k)
    if (r[k] < lo[k] || r[k] > hi[k]) return false;
  return true;
}

// Steps 5 to 9 for one element taken up for analysis: a symmetry element of the point group (its
// reflection or two-fold rotation an operation of the group, asked in the conventional cell the
// indices are given in) is no twin element; the primitive-cell indices, dropped when a multiple
// within a range.
ElementTask taskFor(const RunParams& run, const Triple& visited, const Triple& elem,
                    bool withNormal = true) {
  ElementTask task;
  task.visited = visited;
  ElementToExplore& el = task.element;
  el.elem = elem;
  const bool axes = run.kind == ElementKind::Axis;
  if (SYMELEM(run.igroup, elem, run.kind)) {
    task.skipped = SkipReason::SymmetryElement;
    return task;
  }
  TRANSIDX(elem, el.pelem, run.latt, axes ? DIRECTION_CONV_TO_PRIM : PLANE_CONV_TO_PRIM);
  REDUCTION(el.pelem);
  el.pmax = std::max({std::abs(el.pelem[0]), std::abs(el.pelem[1]), std::abs(el.pelem[2])});
  bool multiple = false;
  MULTCHK(el.pelem, multiple);
  if (multiple && !run.oneelem) {
    task.skipped = SkipReason::Multiple;
    return task;
  }
  REDUCTION(el.pelem);
  // Step 13: intrinsic twinning by lattice symmetry (left to the element's own thread when
  // only the list is made).
  if (!withNormal) return task;
  SYMNORM(run.holo, elem, el.itlsNormal, !axes);
  if (el.itlsNormal != Triple{0, 0, 0})
    el.itlsTwinIndex = (axes ? primitiveTwinIndex(el.itlsNormal, elem, run.latt)
                             : primitiveTwinIndex(elem, el.itlsNormal, run.latt)).idx;
  return task;
}

}  // namespace

std::vector<ReportedPair> reportedPairs(const RunParams& run, const ElementResult& r) {
  std::vector<ReportedPair> out;
  for (std::size_t k = 0; k < r.pairs.size(); ++k) {
    const TwinPair& p = r.pairs[k];
    ReportedPair q;
    q.plane = p.plane;
    q.direction = p.direction;
    if (run.kind == ElementKind::Plane) REDUCTION(q.direction);
    q.kind = run.kind;
    q.n = p.n;
    q.twinIndex = p.twinIndex;
    q.obliquity = p.obliquity;
    q.twinType = r.indexOneType;
    for (const TwinLatticeBlock& b : r.twinLattices)
      if (b.pair == static_cast<int>(k) + 1 && b.analysed) q.twinType = b.final.twinType;
    // -M is looked up in the crystal's point group as given: the setting of the indices.
    q.law = twinLawOf(run.igroup, run.kind, q.plane, q.direction, q.twinType);
    out.push_back(q);
  }
  return out;
}

// The element a visited triple stands for: its sign fixed and its indices reduced.
Triple reducedElement(const Triple& visited) {
  Triple r = visited;
  SIGNFIX(r);
  REDUCTION(r);
  return r;
}

ElementTask elementTask(const RunParams& run, const ListedElement& listed) {
  const Triple r = reducedElement(listed.visited);
  if (listed.skipped == SkipReason::Repeat) {
    ElementTask repeat;
    repeat.visited = listed.visited;
    repeat.element.elem = r;
    repeat.skipped = SkipReason::Repeat;
    return repeat;
  }
  return taskFor(run, listed.visited, r);
}

std::vector<ListedElement> listElements(const RunParams& run) {
  std::vector<ListedElement> tasks;
  // ANAL: elements already taken up in this record; a set, since every element of the ranges
  // asks it (a list searched from its start made the loop quadratic in the range's size).
  search_detail::TripleSet anal;
  Triple lo = run.idxmin, hi = run.idxmax;
  for (int k = 0; k < 3; ++k)
    if (hi[k] < lo[k]) std::swap(lo[k], hi[k]);
  // The checks bound a range to a million triples: the list is made in one piece.
  long long count = 1;
  for (int k = 0; k < 3; ++k) count *= static_cast<long long>(hi[k]) - lo[k] + 1;
  if (count <= 1000000) tasks.reserve(static_cast<std::size_t>(count));

  // Counters wider than the indices, so that a bound of INT_MAX cannot overflow them.
  for (long long i3 = lo[2]; i3 <= hi[2]; ++i3)
    for (long long i2 = lo[1]; i2 <= hi[1]; ++i2)
      for (long long i1 = lo[0]; i1 <= hi[0]; ++i1) {
        const Triple e{static_cast<int>(i1), static_cast<int>(i2), static_cast<int>(i3)};
        if (e == Triple{0, 0, 0}) continue;
        const Triple r = reducedElement(e);
        if (r != e && (anal.contains(r) || insideRanges(r, lo, hi))) {
          // A repeat: taken up already, or when the loop reaches it.
          tasks.push_back({e, SkipReason::Repeat});
          continue;
        }
        anal.insert(r);  // stays even when set aside, so its multiples are set aside too
        tasks.push_back({e, taskFor(run, e, r, false).skipped});
      }
  return tasks;
}

ElementResult exploreElement(const RunParams& run, const CellMetrics& cell,
                             const ElementTask& task, ExplorationObserver& observer) {
  ElementResult result;
  result.task = task;
  result.nmax = run.nmax;
  if (task.skipped != SkipReason::None) return result;
  const ElementToExplore& el = task.element;
  result.itls = el.itlsNormal != Triple{0, 0, 0};

  // Step 14: the regions, on working records of this exploration alone.
  ExplorationOutcome outcome = exploreRegions(run, cell, el, observer);
  result.fixedRegion = outcome.fixedRegion;
  result.nmax = outcome.nmax;
  result.stoppedBelowOmega1 = outcome.stoppedBelowOmega1;
  result.retained = outcome.retained;
  result.eti = outcome.eti;
  result.steps = std::move(outcome.steps);
  result.regions = std::move(outcome.regions);
  result.error = std::move(outcome.error);
  result.cancelled = outcome.cancelled;
  result.nsteps = result.error || result.cancelled ? 0 : outcome.nsteps;
  if (result.nsteps == 0) return result;
  result.pairs = std::move(outcome.pairs);
  TwinLatticeAnalysis analysis = analyseTwinLattices(run, cell, result.pairs);
  result.indexOneType = analysis.indexOneType;
  result.twinLattices = std::move(analysis.blocks);
  result.reported = reportedPairs(run, result);
  return result;
}

}  // namespace dravo
