// The thread count of a run.
#include "analysis/parallel/thread_count.h"

#include <sched.h>

#include <thread>

#include "core/whole_number.h"

namespace dravo::parallel {

namespace {

// Far beyond any machine this runs on; keeps the count an int and the pool's memory bounded.
constexpr int MAXTHREADS = 4096;

}  // namespace

std::optional<int> parseThreadCount(std::string_view text) {
  return parseWholeNumber(text, MAXTHREADS);
}

int allowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int n = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());  // mask unreadable
  return n > 0 ? n : 1;
}

ThreadChoice chooseThreadCount(const char* option, const char* variable) {
  ThreadChoice choice;
  if (option) {
    if (const auto n = parseThreadCount(option)) {
      choice.threads = *n;
    } else {
      choice.error = std::string("bad value of -j: '") + option +
                     "' (the number of threads must be a whole number from 1 to " +
                     std::to_string(MAXTHREADS) + ")";
    }
    return choice;
  }
  if (variable && *variable != '\0') {  // set but empty counts as not set
    if (const auto n = parseThreadCount(variable)) {
      choice.threads = *n;
    } else {
      choice.error = std::string("bad value of ") + THREADS_VARIABLE + ": '" + variable +
                     "' (the number of threads must be a whole number from 1 to " +
                     std::to_string(MAXTHREADS) + ")";
    }
    return choice;
  }
  choice.threads = allowedProcessors();
  return choice;
}

}  // namespace dravo::parallel
