// The command line of `dravolimetry survey`.
#pragma once

#include <string>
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

// The usage text of the survey command, for --help and after a usage error.
const char* surveyUsage();

}  // namespace dravo::survey
