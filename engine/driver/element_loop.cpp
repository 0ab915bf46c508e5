// Element loop: every direction or plane of the record's index ranges, each lattice element
// once, symmetry elements of the point group left out, then explored and reported.
#include <algorithm>
#include <cstdlib>

#include "driver/driver.h"
#include "driver/parallel/parallel_elements.h"
#include "geometry/geometry.h"
#include "search/triple_set.h"

namespace dravo {

namespace {

bool insideRanges(const Triple& r, const RunParams& run) {
  for (int k = 0; k < 3; ++k)
    if (r[k] < run.idxmin[k] || r[k] > run.idxmax[k]) return false;
  return true;
}

// Letters kept per element: one per pair, and never fewer than 25.
constexpr int kMinLetters = 25;

// Steps 5 to 14 for one element taken up for analysis.
void analyseElement(EngineState& st, const Triple& elem, const Output& out) {
  RunParams& run = st.run;
  const bool axes = run.ikind != 0;

  // Step 5: symmetry elements of the point group are not twin elements. Group 3 (H) on a
  // rhombohedral lattice is looked up as 3 (R), the setting of that lattice.
  const int group = (run.igroup == 25 && run.rhomb) ? 26 : run.igroup;
  int count = 1;
  SYMELEM(group, elem, axes ? 1 : 2, count, out);
  if (count == 0) return;

  // Steps 6, 7 and 9: primitive-cell indices, dropped when a multiple within a range.
  ElementToExplore el;
  el.elem = elem;
  TRANSIDX(elem, el.pelem, run.latt, axes ? 2 : 3);
  REDUCTION(el.pelem);
  el.pmax = std::max({std::abs(el.pelem[0]), std::abs(el.pelem[1]), std::abs(el.pelem[2])});
  bool multiple = false;
  MULTCHK(el.pelem, multiple);
  if (multiple && !run.oneelem) return;
  REDUCTION(el.pelem);

  // Step 11: the banner names the primitive-cell indices.
  if (!run.oneelem) {
    const char* banner =
        axes ? "/,/,2X,'########################################',/,5X,'NOW ANALYZING AXIS [',"
               "3I4,']',/,2X,'########################################'"
             : "/,/,2X,'########################################',/,5X,'NOW ANALYZING PLANE (',"
               "3I4,')',/,2X,'########################################'";
    out.rep.write(banner, {el.pelem[0], el.pelem[1], el.pelem[2]});
  }

  // Step 13: intrinsic twinning by lattice symmetry.
  SYMNORM(run.holo, elem, el.itlsNormal, !axes);
  if (el.itlsNormal != Triple{0, 0, 0}) out.rep.write("/,2X,'i-TLS (intrinsic TLS) TWINNING'");

  // Step 8: per-element letters and transformation matrix of the classification.
  std::vector<char> letters(kMinLetters, 'P');
  Mat3 cum = IDENTITY3;

  // Step 14. An i-TLS element may fix NMAX for itself alone.
  const int nmaxRead = run.nmax;
  const ExplorationOutcome outcome = exploreRegions(st, el, out);
  if (letters.size() < static_cast<size_t>(st.pairs.npairs))
    letters.resize(st.pairs.npairs, 'P');
  writeResultReport(st, el, outcome, letters, cum, out);
  run.nmax = nmaxRead;
}

// Steps 1 to 4: every element of the ranges to take up, in the order of the loop.
template <typename TakeUp>
void forEachElement(const RunParams& run, TakeUp takeUp) {
  // ANAL: elements already taken up in this record; a set answers "already taken up" as the
  // search of the list would, without its quadratic cost on large ranges.
  search_detail::TripleSet anal;

  // Counters wider than the indices, so that a bound of INT_MAX cannot overflow them.
  for (long long i3 = run.idxmin[2]; i3 <= run.idxmax[2]; ++i3)
    for (long long i2 = run.idxmin[1]; i2 <= run.idxmax[1]; ++i2)
      for (long long i1 = run.idxmin[0]; i1 <= run.idxmax[0]; ++i1) {
        const Triple e{static_cast<int>(i1), static_cast<int>(i2), static_cast<int>(i3)};
        if (e == Triple{0, 0, 0}) continue;
        Triple r = e;
        SIGNFIX(r);
        REDUCTION(r);
        if (r != e) {
          if (anal.contains(r)) continue;
          if (insideRanges(r, run)) continue;  // taken up when the loop reaches it
        }
        anal.insert(r);  // stays even when dropped below, so its multiples are dropped too
        takeUp(r);
      }
}

}  // namespace

void runElementLoop(EngineState& st, const Output& out, int threads) {
  if (threads <= 1 || st.run.oneelem) {
    forEachElement(st.run, [&](const Triple& r) { analyseElement(st, r, out); });
    return;
  }
  std::vector<Triple> elements;
  forEachElement(st.run, [&](const Triple& r) { elements.push_back(r); });
  if (elements.size() <= 1) {  // nothing to share out
    for (const Triple& r : elements) analyseElement(st, r, out);
    return;
  }
  exploreInParallel(st, elements, out, threads, analyseElement);
}

}  // namespace dravo
