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
  // Three from/to pairs, the last one descending (3 to -3), so text that reordered the bounds
  // would be noticed.
  const int idx[6] = {-2, 2, -1, 0, 3, -3};
  std::memcpy(r.idx, idx, sizeof idx);
  r.nmax = 12;
  r.omega1 = 0.1f;
  r.omega2 = 6.f;
  r.tollin = 1e-7f;
  std::istringstream text(inputText("Calcite", r));
  // The reader takes the title first and the record after it, in the order the text holds them.
  InputReader reader(text);
  std::string title;
  InputRecord back;
  ASSERT_TRUE(reader.readTitle(title));
  // The title comes back padded with blanks to 80 characters: 7 for the name and 73 blanks.
  EXPECT_EQ(title, "Calcite" + std::string(73, ' '));
  ASSERT_TRUE(reader.readRecord(back));
  const int ints[][2] = {{back.igroup, r.igroup}, {back.latt, r.latt}, {back.ikind, r.ikind},
                         {back.nmax, r.nmax}};
  for (const auto& pair : ints) EXPECT_EQ(pair[0], pair[1]);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(back.idx[k], r.idx[k]);
  const float reals[][2] = {{back.a, r.a},         {back.b, r.b},           {back.c, r.c},
                            {back.alpha, r.alpha}, {back.beta, r.beta},     {back.gamma, r.gamma},
                            {back.omega1, r.omega1}, {back.omega2, r.omega2}, {back.tollin, r.tollin}};
  // Compared as bytes because == would also accept -0.0 for 0.0, which is not the same bit
  // pattern.
  for (const auto& pair : reals) EXPECT_EQ(std::memcmp(&pair[0], &pair[1], sizeof(float)), 0);
  // A second read has to fail: the text holds exactly one record and nothing after it passes for
  // another.
  EXPECT_FALSE(reader.readRecord(back));
}

}  // namespace
}  // namespace dravo::survey
