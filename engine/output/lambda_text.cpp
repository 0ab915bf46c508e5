// LAMBDA.OUT, the record of an element's region steps: one block per step (header n, q, ETI,
// then four records per pair), rendered from the steps.
#include <locale>
#include <sstream>

#include "output/report.h"

namespace dravo {

std::string lambdaText(const std::vector<RegionStep>& steps, FormatCache& cache) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  for (const RegionStep& s : steps) writeLambdaBlock(text, cache, s.n, s.q, s.eti, s.pairs.data());
  return text.str();
}

std::string lambdaText(const std::vector<RegionStep>& steps) {
  FormatCache cache;
  return lambdaText(steps, cache);
}

}  // namespace dravo
