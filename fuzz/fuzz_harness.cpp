// The fuzz harness: the engine's reader decides what the engine will see, the sizes of the
// records it would analyse are cut down, and the records are analysed and rendered in memory.
#include "fuzz_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "dravolimetry/analysis.h"
#include "analysis/stages.h"
#include "output/report.h"

namespace dravo::fuzz {

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "dravo fuzz harness: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// Cuts a record that the engine would analyse down to the fuzz sizes; true when it changed.
bool shrink(InputRecord& rec, const RunParams& run) {
  bool changed = false;
  if (rec.nmax > MAXFUZZNMAX) {
    rec.nmax = MAXFUZZNMAX;
    changed = true;
  }
  if (run.oneelem) return changed;
  long long triples = 1;  // the checks of the record keep every bound within +-999
  for (int k = 0; k < 3; ++k)
    triples *= std::abs(static_cast<long long>(run.idxmax[k]) - run.idxmin[k]) + 1;
  if (triples <= MAXFUZZTRIPLES) return changed;
  // Two values for the first ranges, one for the rest, within the budget: still a range.
  long long budget = MAXFUZZTRIPLES;
  for (int k = 0; k < 3; ++k) {
    const int lo = std::min(run.idxmin[k], run.idxmax[k]);
    const int hi = std::max(run.idxmin[k], run.idxmax[k]);
    const int width = (hi > lo && budget >= 2) ? 2 : 1;
    budget /= width;
    rec.idx[2 * k] = lo;
    rec.idx[2 * k + 1] = lo + width - 1;
  }
  return true;
}

// A real written so that the reader gives back the same float (nan and inf included).
std::string real(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

std::string recordLine(const InputRecord& r) {
  std::ostringstream s;
  s << r.igroup << ' ' << r.latt << ' ' << r.ikind << ' ' << real(r.a) << ' ' << real(r.b) << ' '
    << real(r.c) << ' ' << real(r.alpha) << ' ' << real(r.beta) << ' ' << real(r.gamma);
  for (int v : r.idx) s << ' ' << v;
  s << ' ' << r.nmax << ' ' << real(r.omega1) << ' ' << real(r.omega2) << ' ' << real(r.tollin)
    << '\n';
  return s.str();
}

// The error that ended the run, if one did.
const Error* endingError(const RunResults& run) {
  if (run.unreadable) return &*run.unreadable;
  for (const RecordResult& r : run.records)
    if (r.error) return &*r.error;
  return nullptr;
}

}  // namespace

std::string boundedInput(const std::string& bytes) {
  std::istringstream in(bytes);
  InputReader reader(in);
  std::string title;
  if (!reader.readTitle(title)) return bytes;  // no line at all: the engine stops at once

  // The records the engine reads, up to the one it stops at (an error or the table listing).
  std::vector<InputRecord> kept;
  bool cut = false;
  int runs = 0;
  InputRecord rec;
  while (reader.readRecord(rec)) {
    RunParams run;
    setUpRecord(rec, run);
    const bool stops = run.listing || checkRecord(rec, run).has_value();
    if (!stops) {
      if (runs == MAXFUZZRUNS) {
        cut = true;
        break;
      }
      ++runs;
      if (shrink(rec, run)) cut = true;
    }
    kept.push_back(rec);
    if (stops) break;
  }
  if (!cut) return bytes;

  std::string text = title + '\n';
  for (const InputRecord& r : kept) text += recordLine(r);
  return text;
}

void runOne(const std::uint8_t* data, std::size_t size) {
  std::istringstream input(boundedInput(std::string(reinterpret_cast<const char*>(data), size)));
  RunResults run;
  RunText text;
  try {
    run = analyseInput(input);
    text = renderRun(run);
  } catch (const std::exception& e) {
    fail(std::string("an exception left the engine: ") + e.what());
  } catch (...) {
    fail("an exception left the engine");
  }
  // 0 done, 1 no title line, 2 a refused record, 3 the search capacity: nothing else, and never
  // a failure without a message naming why.
  const int status = text.exitStatus;
  if (status < 0 || status > 3) fail("exit status " + std::to_string(status));
  const Error* error = endingError(run);
  if ((status == 2 || status == 3) && (error == nullptr || error->message.empty()))
    fail("exit status " + std::to_string(status) + " without a message");
  if (status == 1 && !run.untitled) fail("exit status 1 for a text with a title");
}

}  // namespace dravo::fuzz
