// The INPUT.IN text the survey gives the engine reads back, through the engine's own reader,
// to the very record (every real bit for bit).
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "driver/survey/engine_process.h"

namespace dravo::survey {
namespace {

TEST(SurveyEngineInput, TheRecordReadsBackBitForBit) {
  InputRecord r;
  r.igroup = 29;
  r.latt = 3;
  r.ikind = 1;
  r.a = 5.0356f;
  r.b = 5.0356f;
  r.c = 13.7489f;
  r.alpha = 90.f;
  r.beta = 90.f;
  r.gamma = 120.f;
  const int idx[6] = {-2, 2, -1, 0, 3, -3};
  std::memcpy(r.idx, idx, sizeof idx);
  r.nmax = 12;
  r.omega1 = 0.1f;
  r.omega2 = 6.f;
  r.tollin = 1e-7f;
  std::istringstream text(inputText("Ab\tc" + std::string(90, 'T'), r));
  InputReader reader(text);
  std::string title;
  InputRecord back;
  ASSERT_TRUE(reader.readTitle(title));
  EXPECT_EQ(title, "Ab c" + std::string(76, 'T'));  // control characters as blanks
  ASSERT_TRUE(reader.readRecord(back));
  EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
  EXPECT_FALSE(reader.readRecord(back));
}

}  // namespace
}  // namespace dravo::survey
