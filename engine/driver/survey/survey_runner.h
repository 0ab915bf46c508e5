// The survey's files as tasks of one pool of threads, their lines written in file order.
#pragma once

#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "driver/survey/survey.h"
#include "driver/survey/survey_resume.h"

namespace dravo::survey {

// The lines of one file: every data block (or the file's error) not already in `done`.
std::vector<Json> surveyFile(const std::string& file, const SurveyOptions& options,
                             const SurveyServices& services, const std::set<LineKey>& done);

// Writes one line (without its end); false when the output failed.
using WriteLine = std::function<bool(const std::string& line)>;

struct SurveyTally {
  std::size_t lines = 0;       // lines written
  std::size_t errorLines = 0;  // of them, error lines or lines with a failed record
  bool outputFailed = false;   // a write failed; the survey stopped there
};

// Surveys `files` with `workers` threads: each file is one task and explores its records
// serially, so no task ever waits for another. Lines are written in file order as soon as
// every earlier file is written; at most a few files per worker wait finished. Progress
// (files done of total, rate) goes to `progress`.
SurveyTally exploreFiles(const std::vector<std::string>& files, const SurveyOptions& options,
                         const SurveyServices& services, const std::set<LineKey>& done,
                         int workers, const WriteLine& write, std::ostream& progress);

}  // namespace dravo::survey
