// libFuzzer entry: every input is one INPUT.IN for the engine (fuzz_harness.h).
#include <cstddef>
#include <cstdint>

#include "fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dravo::fuzz::runOne(data, size);
  return 0;
}
