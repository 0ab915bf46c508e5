// The reals of OUTPUT.json: written in the shortest decimal form that reads back to the float
// they come from, through the JSON library's own writer and reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>

#include "output/report.h"

namespace dravo {
namespace {

float readBack(float f) {
  const std::string text = nlohmann::json(shortestReal(f)).dump();
  return nlohmann::json::parse(text).get<float>();
}

TEST(ResultsReals, EveryFloatReadsBackToItself) {
  std::mt19937 rng(13);
  std::uniform_int_distribution<std::uint32_t> bits;
  int checked = 0;
  while (checked < 200000) {
    const std::uint32_t b = bits(rng);
    float f;
    std::memcpy(&f, &b, sizeof f);
    if (!std::isfinite(f)) continue;
    ASSERT_EQ(readBack(f), f) << b;
    ++checked;
  }
  for (float f : {0.0f, -0.0f, 1.195f, 0.1009f, 5.476f, 1e-38f, 3.4028235e38f, 1.4e-45f})
    EXPECT_EQ(readBack(f), f) << f;
}

TEST(ResultsReals, ShortestFormOfPrintedValues) {
  EXPECT_EQ(nlohmann::json(shortestReal(5.476f)).dump(), "5.476");
  EXPECT_EQ(nlohmann::json(shortestReal(0.1f)).dump(), "0.1");
  EXPECT_EQ(nlohmann::json(shortestReal(90.0f)).dump(), "90.0");
}

}  // namespace
}  // namespace dravo
