// The survey with the engine's own services: the CIF import, and each record analysed by the
// library in this process, its elements tasks of the survey's pool. Also the survey as one call
// for a program other than the command line (a script, the Python module).
#pragma once

#include <iosfwd>

#include "app/survey/survey.h"
#include "app/survey/survey_runner.h"

namespace dravo::survey {

// Once `stop` is set, the records under way are cancelled at their next region.
SurveyServices engineServices(const StopRequest* stop = nullptr);

// Surveys the files of options.paths (the shard options.shardIndex of options.shardCount) with
// options.jobs threads, every processor this process may use when it is 0, and hands each line
// to `line` in file order, as the command line writes it (without its end), on the calling
// thread. `line` returns false to stop the survey there; an exception from it ends the survey
// too and comes out of this call. The options are used as given (parseSurveyArguments checks
// them as the command line does); out and resume, which name files, are not read. Progress
// lines go to `progress` when given. Once `stop` is set, the survey ends without another line
// (SurveyTally::stopped).
SurveyTally surveyLines(const SurveyOptions& options, const WriteLine& line,
                        std::ostream* progress = nullptr, const StopRequest* stop = nullptr);

}  // namespace dravo::survey
