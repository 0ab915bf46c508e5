// Program entry of the console engine: without arguments it works in the current directory;
// --cif FILE writes an INPUT.IN text made from a CIF instead.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "driver/cif/cif_command.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto has = [&](const char* name) {
    return std::any_of(args.begin(), args.end(), [&](const std::string& a) {
      return a == name || a.rfind(std::string(name) + "=", 0) == 0;
    });
  };
  if (has("--help")) {
    std::cout << "Usage: dravolimetry            explore the twin laws of the crystal in "
                 "INPUT.IN (current directory)\n"
                 "       dravolimetry --cif FILE [--block NAME] [--planes | --axes]\n"
                 "                    [--range H1:H2,K1:K2,L1:L2] [--nmax N] [--omega W1:W2]\n"
                 "                    [--tolerance T] [--title TEXT]\n"
                 "       dravolimetry --help\n\n"
                 "Options:\n"
              << dravo::cif::cifOptionsHelp()
              << "  --help             show this text\n";
    return 0;
  }
  if (has("--cif")) return dravo::cif::runCifCommand(args, std::cout, std::cerr);
  return dravo::runEngine(std::cout, std::cerr);
}
