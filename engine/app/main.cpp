// Program entry of the console engine: the command line chooses the mode (none: the run in the
// working directory).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/types.h"

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return dravo::cli::runCommandLine(args, {std::cin, std::cout, std::cerr});
  } catch (const std::exception& e) {
    std::cerr << "dravolimetry: internal failure: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "dravolimetry: internal failure (an unknown exception)\n";
  }
  return dravo::exit_status::FAILURE;
}
