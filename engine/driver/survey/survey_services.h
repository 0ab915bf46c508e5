// The services of a survey run by the engine program: the CIF import, and the exploration of
// each record by the library in this process, its elements tasks of the survey's pool.
#pragma once

#include "driver/survey/survey.h"

namespace dravo::survey {

SurveyServices engineServices();

}  // namespace dravo::survey
