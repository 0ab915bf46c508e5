// An INPUT.IN text analysed in memory, as the program reads and analyses the file.
#pragma once

#include <sstream>
#include <string>

#include "dravolimetry/analysis.h"
#include "dravolimetry/render.h"

namespace dravo::testing {

inline RunResults analysedText(const std::string& text, int threads = 1) {
  std::istringstream in(text);
  AnalysisOptions options;
  options.threads = threads;
  return analyseInput(in, options);
}

}  // namespace dravo::testing
