// Program entry of the console engine: works in the current directory. The one option, -j N,
// sets the number of threads that explore the elements of a record (else the environment
// variable DRAVOLIMETRY_THREADS, else every processor this process may use).
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "driver/driver.h"
#include "driver/parallel/thread_count.h"

namespace {

constexpr int EXIT_USAGE = 64;

int usage(const std::string& message) {
  std::cerr << "dravolimetry: " << message << "\nusage: dravolimetry [-j N]\n";
  return EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
  const char* jobs = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-j") == 0) {
      if (i + 1 >= argc) return usage("option -j needs a value (the number of threads)");
      jobs = argv[++i];
    } else if (std::strncmp(arg, "-j", 2) == 0) {
      jobs = arg + 2;
    } else {
      return usage(std::string("unknown argument '") + arg + "'");
    }
  }
  const dravo::parallel::ThreadChoice choice =
      dravo::parallel::chooseThreadCount(jobs, std::getenv(dravo::parallel::THREADS_VARIABLE));
  if (!choice.error.empty()) return usage(choice.error);
  return dravo::runEngine(std::cout, std::cerr, choice.threads);
}
