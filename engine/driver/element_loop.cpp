// Element loop: every direction or plane of the record's index ranges, each lattice element
// once, symmetry elements of the point group left out, then explored and reported.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "driver/driver.h"
#include "driver/exploration.h"
#include "driver/parallel/journal_stream.h"
#include "driver/parallel/ordered_runner.h"
#include "geometry/geometry.h"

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
  std::vector<Triple> anal;  // ANAL: elements already taken up in this record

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
          if (std::find(anal.begin(), anal.end(), r) != anal.end()) continue;
          if (insideRanges(r, run)) continue;  // taken up when the loop reaches it
        }
        anal.push_back(r);  // stays even when dropped below, so its multiples are dropped too
        takeUp(r);
      }
}

// Journal channels of an element explored beside others.
enum Channel : int { CONSOLE, REPORT, LAMBDA_CREATE, LAMBDA_WRITE, LAMBDA_CLOSE };

// What one worker thread keeps from element to element: its copy of the state, its output
// (which writes into the journal of the element at hand) and the element's scratch file.
struct Worker {
  explicit Worker(const EngineState& st) : st(st), out(console, &report) {}
  EngineState st;
  parallel::JournalStream console{CONSOLE};
  parallel::JournalStream report{REPORT};
  Output out;
  LambdaMemory lambda;
};

// The elements explored by `threads` workers, each on its own copy of the state as the record
// left it, their output written in element order by this thread, where LAMBDA.OUT is written
// too, operation by operation as each element made them. A stop in an element ends the run as
// the serial loop does: its output up to the stop is written, no later element's is.
void exploreInParallel(EngineState& st, const std::vector<Triple>& elements, const Output& out,
                       int threads) {
  st.search.record = EnumerationRecord{};  // a cache only: not copied into every worker
  std::vector<std::unique_ptr<Worker>> workers;
  for (int w = 0; w < threads; ++w) workers.push_back(std::make_unique<Worker>(st));

  const parallel::Task task = [&](int w, std::size_t k, parallel::Journal& journal) {
    Worker& wk = *workers[static_cast<std::size_t>(w)];
    wk.st = st;
    wk.console.attach(&journal);
    wk.report.attach(&journal);
    wk.lambda.forward = [&journal](LambdaStep step, const std::string& text) {
      const int channel = step == LambdaStep::Create  ? LAMBDA_CREATE
                          : step == LambdaStep::Write ? LAMBDA_WRITE
                                                      : LAMBDA_CLOSE;
      journal.append(channel, text);
    };
    wk.st.lambdaMemory = &wk.lambda;
    analyseElement(wk.st, elements[k], wk.out);
  };

  std::optional<LambdaWriter> lambda;  // the real LAMBDA.OUT
  const parallel::Apply apply = [&](const parallel::Entry& e) {
    switch (e.channel) {
      case CONSOLE:
        out.con.writeText(e.text);
        break;
      case REPORT:
        out.rep.writeText(e.text);
        break;
      case LAMBDA_CREATE:
        lambda.reset();
        lambda.emplace(st.lambdaPath, out.cache);
        break;
      case LAMBDA_WRITE:
        lambda->writeText(e.text);
        break;
      case LAMBDA_CLOSE:
        lambda->close();
        break;
    }
  };
  // Finished elements wait at most this many places behind the one being written.
  const std::size_t window = 8 * static_cast<std::size_t>(threads);
  parallel::runOrdered(elements.size(), threads, window, task, apply);
}

}  // namespace

void runElementLoop(EngineState& st, const Output& out, int threads) {
  if (threads <= 1) {
    forEachElement(st.run, [&](const Triple& r) { analyseElement(st, r, out); });
    return;
  }
  std::vector<Triple> elements;
  forEachElement(st.run, [&](const Triple& r) { elements.push_back(r); });
  exploreInParallel(st, elements, out, threads);
}

}  // namespace dravo
