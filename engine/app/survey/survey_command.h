// `dravolimetry survey`: the command that ties options, files, output and pool together.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/survey/survey.h"

namespace dravo::survey {

// Runs a survey with the given services; `args` follow the word `survey`. Lines go to
// `lines` unless --out names a file; messages and progress to `messages`. Once `stop` is set
// (by the signal it names, or -1), the survey ends without writing another line. Returns the
// exit status (SurveyStatus).
int runSurveyCommand(const std::vector<std::string>& args, const SurveyServices& services,
                     std::ostream& lines, std::ostream& messages,
                     const StopRequest* stop = nullptr);

}  // namespace dravo::survey
