// The services of a survey run by the engine program: the CIF import and the exploration of a
// record by the engine itself.
#pragma once

#include "driver/survey/survey.h"

namespace dravo::survey {

SurveyServices engineServices();

}  // namespace dravo::survey
