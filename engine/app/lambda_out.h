// LAMBDA.OUT in the working directory: the command line writes the steps of the first element
// of a record as they are recorded (so that a file that cannot be created or written stops the
// run at that element, where a run that writes every element's steps would stop), and at the
// end of the record the steps of its last element, which the file is left holding.
#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "output/fortran_format.h"
#include "dravolimetry/result.h"

namespace dravo::cli {

class LambdaOut {
 public:
  explicit LambdaOut(std::string path) : path_(std::move(path)) {}
  // Empties the file (created anew); false with the reason in why() when it cannot be.
  bool create();
  // Appends the block of one step and flushes it; false with the reason.
  bool write(const RegionStep& step);
  // The file holding `steps` and closed; false with the reason.
  bool replace(const std::vector<RegionStep>& steps);
  const std::string& why() const { return why_; }

 private:
  bool append(const std::string& text);
  std::string path_;
  std::ofstream file_;
  FormatCache cache_;
  std::string why_;
};

}  // namespace dravo::cli
