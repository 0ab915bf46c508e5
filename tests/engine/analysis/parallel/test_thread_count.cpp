// The thread count: -j over the environment variable over the affinity mask, and the values
// refused with a message that names them.
#include <gtest/gtest.h>

#include <sched.h>

#include "analysis/parallel/thread_count.h"

namespace dravo::parallel {
namespace {

TEST(ThreadCount, PositiveWholeNumbersOnly) {
  struct Case {
    const char* text;
    int value;  // 0: refused
  };
  const Case cases[] = {{"1", 1},   {"15", 15}, {"0015", 15}, {"4096", 4096}, {"0", 0},
                        {"4097", 0}, {"-2", 0},  {"+2", 0},    {"2.0", 0},     {"2 ", 0},
                        {" 2", 0},   {"", 0},    {"x", 0},     {"1e3", 0},     {"99999", 0}};
  for (const Case& c : cases) {
    const auto v = parseThreadCount(c.text);
    if (c.value == 0)
      EXPECT_FALSE(v.has_value()) << "'" << c.text << "'";
    else
      EXPECT_EQ(v.value_or(-1), c.value) << "'" << c.text << "'";
  }
}

TEST(ThreadCount, OptionWinsOverVariableOverAffinity) {
  EXPECT_EQ(chooseThreadCount("3", "7").threads, 3);
  EXPECT_EQ(chooseThreadCount(nullptr, "7").threads, 7);
  EXPECT_EQ(chooseThreadCount(nullptr, nullptr).threads, allowedProcessors());
  EXPECT_EQ(chooseThreadCount(nullptr, "").threads, allowedProcessors());
  // The option decides even when the variable holds nonsense.
  EXPECT_TRUE(chooseThreadCount("2", "nonsense").error.empty());
}

TEST(ThreadCount, RefusedValuesAreNamed) {
  const ThreadChoice j = chooseThreadCount("0", nullptr);
  EXPECT_NE(j.error.find("-j"), std::string::npos);
  EXPECT_NE(j.error.find("'0'"), std::string::npos);
  const ThreadChoice v = chooseThreadCount(nullptr, "four");
  EXPECT_NE(v.error.find(THREADS_VARIABLE), std::string::npos);
  EXPECT_NE(v.error.find("'four'"), std::string::npos);
}

TEST(ThreadCount, DefaultIsTheAffinityMask) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(allowedProcessors(), CPU_COUNT(&saved));
  // This thread limited to one processor of its mask: one thread by default.
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(allowedProcessors(), 1);
  EXPECT_EQ(chooseThreadCount(nullptr, nullptr).threads, 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

}  // namespace
}  // namespace dravo::parallel
