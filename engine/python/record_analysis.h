// One record analysed for Python: the record made of the values a script gave, its analysis
// (interruptible, with its progress readable from any thread) and the texts rendered from it.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "dravolimetry/analysis.h"
#include "dravolimetry/render.h"

namespace dravo::python {

// The 19 values of a record as Python gives them: reals as doubles, which become the floats
// that their shortest decimal texts read as (what the program reads in INPUT.IN for the text a
// Python float prints as).
struct RecordValues {
  std::string title;
  int pointGroup = 0;
  int lattice = 0;
  int kind = 0;  // 0 planes, 1 axes
  std::array<double, 6> cell{};
  std::array<int, 6> indices{};  // H1 H2 K1 K2 L1 L2
  int nmax = 20;
  std::array<double, 2> omega{};
  double tolerance = 0.5;
  std::array<std::string, RECORD_VALUES> written{};  // texts for the messages, "" for none
};

// The float a double's shortest decimal text reads as: beyond the range of floats an infinity
// or a zero with the sign of the value.
float singlePrecision(double value);

Record recordFrom(const RecordValues& values);

// How far an analysis has come, readable from any thread while it runs.
struct AnalysisProgress {
  std::atomic<int> total{0};    // elements to explore (known once the first has started)
  std::atomic<int> started{0};  // elements whose exploration started (not those stopped at once)
  std::atomic<bool> finished{false};  // the analysis has ended (also by an error or a stop)
};

// The texts of a record's analysis, as the program writes them for an INPUT.IN of this record
// alone: OUTPUT.json and OUTPUT.OUT. `error` is the check the record failed (`checkFailed`) or
// the error that ended its exploration.
struct AnalysisText {
  std::string results;
  std::string report;
  std::optional<Error> error;
  bool checkFailed = false;
};

// The analysis with `threads` exploring threads and the search capacity `capacity`; Ctrl+C
// stops it (runInterruptibly).
AnalysisText analyseInterruptibly(const Record& record, int threads, int capacity,
                                  const std::shared_ptr<AnalysisProgress>& progress);

// The texts of `result` as a run of this record alone renders them, `title` its line 1.
RunText renderedRecord(const std::string& title, RecordResult result);

// An observer that cancels the analysis once `stop` is true, and counts its elements into
// `progress` (if any).
class StoppingObserver : public Observer {
 public:
  StoppingObserver(const std::atomic<bool>& stop, AnalysisProgress* progress = nullptr)
      : stop_(stop), progress_(progress) {}
  bool elementStarted(const ElementProgress& p) override;
  bool regionStarted(const ElementProgress&, int) override { return !stop_; }
  bool stepRecorded(const ElementProgress&, const RegionStep&, bool) override { return !stop_; }

 private:
  const std::atomic<bool>& stop_;
  AnalysisProgress* progress_;
};

}  // namespace dravo::python
