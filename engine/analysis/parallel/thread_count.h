// How many threads explore the elements of a record: the option -j N, else the environment
// variable DRAVOLIMETRY_THREADS, else every processor this process may run on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dravo::parallel {

// The name of the environment variable that sets the thread count.
inline constexpr const char* THREADS_VARIABLE = "DRAVOLIMETRY_THREADS";

// A thread count written as a positive decimal integer (no sign, no blanks, at most 4096);
// nothing for any other text.
std::optional<int> parseThreadCount(std::string_view text);

// The processors of this process's affinity mask (what a batch scheduler gave the task); the
// processors of the machine when the mask cannot be read.
int allowedProcessors();

struct ThreadChoice {
  int threads = 1;
  std::string error;  // not empty: the value was refused, the message names it
};

// -j wins over the environment variable; neither: allowedProcessors(). `option` and
// `variable` are null when not given; an empty variable counts as not given.
ThreadChoice chooseThreadCount(const char* option, const char* variable);

}  // namespace dravo::parallel
