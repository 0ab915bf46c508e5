// The services of a survey run by the engine program: the CIF import, and the exploration of a
// record by the engine at `enginePath`, one child process a record.
#pragma once

#include <string>

#include "driver/survey/survey.h"

namespace dravo::survey {

SurveyServices engineServices(const std::string& enginePath);

}  // namespace dravo::survey
