// The survey's files and their records' tasks on the one ordered pool, their lines written in
// file order.
#pragma once

#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "app/survey/survey.h"
#include "app/survey/survey_files.h"
#include "app/survey/survey_resume.h"

namespace dravo::survey {

// Writes one line (without its end); false when the output failed (the survey stops there).
using WriteLine = std::function<bool(const std::string& line)>;

struct SurveyTally {
  std::size_t lines = 0;       // lines written
  std::size_t errorLines = 0;  // of them, error lines or lines with a failed record
  bool outputFailed = false;   // a write failed (WriteLine said false): the survey stopped there
  bool stopped = false;        // asked to stop (StopRequest) before its last line
};

// Surveys `files` with `workers` threads. Each file is a group of tasks of the ordered pool:
// its import first, then the tasks of its blocks' records (an element each, with the engine's
// services), run beside those of other files. The last task of a block to end makes its line;
// the lines of a file are written, in order, once every earlier file is written. Blocks in
// `done` (by the identity of their file) are passed over. Every line ends with the survey's
// lineIdentity(). Progress (files done of total, rate) goes to `progress`. Once `stop` is set,
// no further line is written: the tasks under way end (the services' own records are
// cancelled), those not begun are passed over, and the tally says it stopped.
SurveyTally exploreFiles(const std::vector<SurveyPath>& files, const SurveyOptions& options,
                         const SurveyServices& services, const std::set<LineKey>& done,
                         int workers, const WriteLine& write, std::ostream& progress,
                         const StopRequest* stop = nullptr);

}  // namespace dravo::survey
