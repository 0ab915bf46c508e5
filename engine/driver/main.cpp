// Program entry of the console engine: works in the current directory, no arguments.
#include <iostream>

#include "driver/driver.h"

int main() { return dravo::runEngine(std::cout, std::cerr); }
