// Program entry of the console engine: works in the current directory. The one option,
// --progress, adds machine-readable progress lines on standard error.
#include <iostream>
#include <string>

#include "driver/driver.h"

int main(int argc, char** argv) {
  dravo::RunOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--progress") {
      options.progress = true;
    } else {
      std::cerr << "dravolimetry: unknown option '" << arg << "' (the one option is --progress)\n";
      return 64;
    }
  }
  return dravo::runEngine(std::cout, std::cerr, options);
}
