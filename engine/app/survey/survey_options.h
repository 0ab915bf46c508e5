// The command line of `dravolimetry survey`.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/survey/survey.h"

namespace dravo::survey {

// A command line that cannot be used: the message names the option and the value.
struct UsageError {
  std::string message;
};

// Reads the arguments that follow the word `survey`.
std::variant<SurveyOptions, UsageError> parseSurveyArguments(const std::vector<std::string>& args);

// The options that shape what a line holds, each as its name and its value in the command
// line's own form ("--nmax", "12"): every line records them, and a resume is refused when the
// lines it would continue were made with others. An option that changes results is added
// here, with one line. (-j, --out, --resume, --shard and the paths change no line.)
std::vector<std::pair<std::string, std::string>> recordedOptions(const SurveyOptions& options);

// The usage text of the survey command, for --help and after a usage error.
const char* surveyUsage();

}  // namespace dravo::survey
