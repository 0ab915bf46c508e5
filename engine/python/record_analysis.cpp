// The record of a script's values, and its analysis away from the Python thread.
#include "record_analysis.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "interruptible.h"

namespace dravo::python {

// Goes through text because a plain cast rounds the binary value, which can give another float
// when the double lies midway between two floats and its shortest text just beside.
float singlePrecision(double value) {
  char text[32];
  // The shortest text of a double takes at most 24 characters. No terminating zero is written, so
  // the reading below is bounded by printed.ptr.
  const std::to_chars_result printed = std::to_chars(text, text + sizeof text, value);
  float f = 0.f;
  const std::from_chars_result read = std::from_chars(text, printed.ptr, f);
  if (read.ec == std::errc::result_out_of_range) {
    // Too large and too small share one error code, and the size tells them apart: 1e39 becomes
    // infinity, -1e-60 becomes -0.
    const float magnitude = std::fabs(value) > 1 ? std::numeric_limits<float>::infinity() : 0.f;
    return std::signbit(value) ? -magnitude : magnitude;
  }
  return f;
}

Record recordFrom(const RecordValues& v) {
  Record r;
  r.title = v.title;
  r.pointGroup = PointGroupSetting{v.pointGroup};
  r.lattice = static_cast<Lattice>(v.lattice);
  // Any kind other than 0 becomes Axes; nothing is refused in this function.
  r.kind = v.kind == 0 ? RecordKind::Planes : RecordKind::Axes;
  r.cell = {singlePrecision(v.cell[0]), singlePrecision(v.cell[1]), singlePrecision(v.cell[2]),
            singlePrecision(v.cell[3]), singlePrecision(v.cell[4]), singlePrecision(v.cell[5])};
  for (std::size_t k = 0; k < 3; ++k) r.indices[k] = {v.indices[2 * k], v.indices[2 * k + 1]};
  r.maxTwinIndex = v.nmax;
  r.minObliquity = singlePrecision(v.omega[0]);
  r.maxObliquity = singlePrecision(v.omega[1]);
  r.lengthTolerance = singlePrecision(v.tolerance);
  r.written = v.written;
  return r;
}

bool StoppingObserver::elementStarted(const ElementProgress& p) {
  // Tested before counting, so an element refused by a stop is not in `started`.
  if (stop_) return false;
  if (progress_) {
    progress_->total = p.total;
    ++progress_->started;
  }
  return true;
}

RunText renderedRecord(const std::string& title, RecordResult result) {
  RunResults run;
  run.title = title;
  // Pads or cuts: 5 characters gain 75 blanks, 90 lose the last 10.
  run.title.resize(80, ' ');  // line 1 as the program reads it
  run.records.push_back(std::move(result));
  return renderRun(run);
}

namespace {

// Marks the progress finished however the analysis ends.
struct FinishedMark {
  AnalysisProgress* progress;
  ~FinishedMark() {
    if (progress) progress->finished = true;
  }
};

}  // namespace

AnalysisText analyseInterruptibly(const Record& record, int threads, int capacity,
                                  const std::shared_ptr<AnalysisProgress>& progress) {
  // Reset before the work starts, so a reused object does not still show the last run as finished.
  if (progress) {
    progress->total = 0;
    progress->started = 0;
    progress->finished = false;
  }
  AnalysisText text;
  // Capturing locals by reference relies on runInterruptibly returning only after the work has
  // ended.
  runInterruptibly([&](const std::atomic<bool>& stop) {
    StoppingObserver observer(stop, progress.get());
    AnalysisOptions options;
    options.threads = threads;
    options.capacity = capacity;
    options.observer = &observer;
    const FinishedMark mark{progress.get()};
    RecordResult result = analyse(record, options);
    if (result.cancelled) return;  // stopped: the caller raises
    // An error without a cell counts as a failed check, one with a cell as an error of the
    // exploration. This is read before `result` is moved into the rendering.
    const bool checkFailed = result.error && !result.cell;
    text.error = result.error;
    RunText rendered = renderedRecord(record.title, std::move(result));
    text.results = std::move(rendered.results);
    text.report = std::move(rendered.report);
    text.checkFailed = checkFailed;
  });
  return text;
}

}  // namespace dravo::python
