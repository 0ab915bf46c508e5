// The survey's command line: defaults, every option in both spellings, and refusals that name
// the value.
#include <gtest/gtest.h>

#include "app/survey/survey_options.h"

namespace dravo::survey {
namespace {

// On a refusal the test is marked failed with the parser's message, but a default SurveyOptions
// still comes back, so the caller's remaining checks run instead of std::get throwing on the wrong
// alternative.
SurveyOptions parsed(const std::vector<std::string>& args) {
  const auto result = parseSurveyArguments(args);
  if (const auto* e = std::get_if<UsageError>(&result)) ADD_FAILURE() << e->message;
  return std::get_if<SurveyOptions>(&result) ? std::get<SurveyOptions>(result) : SurveyOptions{};
}

TEST(SurveyOptions, DefaultsAreTheDocumentedOnes) {
  const SurveyOptions o = parsed({"data"});
  // The array holds lower and upper bound for each index in turn, so -2:2 three times becomes
  // these six numbers.
  EXPECT_EQ(o.range, (std::array<int, 6>{-2, 2, -2, 2, -2, 2}));
  EXPECT_EQ(o.nmax, 12);
  EXPECT_EQ(o.omegaMin, 0.f);
  EXPECT_EQ(o.omegaMax, 6.f);
  EXPECT_EQ(o.tolerance, 0.5f);
  // 0 means that no -j was given. The command line cannot produce it, since -j 0 is refused in the
  // cases further down.
  EXPECT_EQ(o.jobs, 0);
  EXPECT_FALSE(o.out);
  EXPECT_FALSE(o.resume);
  // Shards count from 1, so 1 of 1 is the whole survey; 0/3 and 4/3 are refused below.
  EXPECT_EQ(o.shardIndex, 1);
  EXPECT_EQ(o.shardCount, 1);
  EXPECT_EQ(o.capacity, 2);
  EXPECT_EQ(o.paths, std::vector<std::string>{"data"});
}

TEST(SurveyOptions, EveryOptionInBothSpellings) {
  // Both lists must give the same options. The second also puts the path "a" before the options
  // and "b" after them, so paths may stand anywhere and keep their order.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--range", "0:1,-3:3,2:-2", "--nmax", "20", "--omega", "0.5:4", "--tolerance", "0.25",
            "-j", "3", "--out", "s.jsonl", "--resume", "--shard", "2/5", "--capacity", "7", "a",
            "b"},
           {"a", "--range=0:1,-3:3,2:-2", "--nmax=20", "--omega=0.5:4", "--tolerance=0.25", "-j3",
            "--out=s.jsonl", "--resume", "--shard=2/5", "--capacity=7", "b"}}) {
    const SurveyOptions o = parsed(args);
    // The third range, 2:-2, runs downwards and is kept as given, neither swapped nor refused.
    // --omega differs: 6:0 is a refusal.
    EXPECT_EQ(o.range, (std::array<int, 6>{0, 1, -3, 3, 2, -2}));
    EXPECT_EQ(o.nmax, 20);
    EXPECT_EQ(o.omegaMin, 0.5f);
    EXPECT_EQ(o.omegaMax, 4.f);
    EXPECT_EQ(o.tolerance, 0.25f);
    EXPECT_EQ(o.jobs, 3);
    EXPECT_EQ(o.out.value_or(""), "s.jsonl");
    EXPECT_TRUE(o.resume);
    EXPECT_EQ(o.shardIndex, 2);
    EXPECT_EQ(o.shardCount, 5);
    EXPECT_EQ(o.capacity, 7);
    EXPECT_EQ(o.paths, (std::vector<std::string>{"a", "b"}));
  }
}

TEST(SurveyOptions, DoubleDashEndsTheOptions) {
  // The "--" itself is dropped, and what follows becomes paths even where it looks like an option,
  // so --nmax asks for no value here.
  EXPECT_EQ(parsed({"--", "--nmax", "-j"}).paths, (std::vector<std::string>{"--nmax", "-j"}));
}

TEST(SurveyOptions, RefusalsNameTheValue) {
  struct Case {
    std::vector<std::string> args;
    const char* inMessage;
  };
  // Each fragment quotes the value as typed, even when joined to its option: -j0 must report '0'
  // of -j. Some values are well formed and refused for their size, such as -50:50 three times,
  // which spans 101 x 101 x 101 = 1,030,301 index triples.
  const Case cases[] = {
      {{"--nmax", "0", "a"}, "'0' of --nmax"},
      {{"--nmax", "12x", "a"}, "'12x' of --nmax"},
      {{"--nmax", "10000", "a"}, "'10000' of --nmax"},
      {{"--range", "0:1,0:1", "a"}, "'0:1,0:1' of --range"},
      {{"--range", "0:1,0:1,0:1000", "a"}, "'0:1,0:1,0:1000' of --range"},
      {{"--range", "0:1,0::1,0:1", "a"}, "'0:1,0::1,0:1' of --range"},
      {{"--range", "-50:50,-50:50,-50:50", "a"}, "'-50:50,-50:50,-50:50' of --range"},
      {{"--omega", "6:0", "a"}, "'6:0' of --omega"},
      {{"--omega", "nan:1", "a"}, "'nan:1' of --omega"},
      {{"--omega", "-1:1", "a"}, "'-1:1' of --omega"},
      {{"--tolerance", "-0.1", "a"}, "'-0.1' of --tolerance"},
      {{"--tolerance", "inf", "a"}, "'inf' of --tolerance"},
      {{"-j", "0", "a"}, "'0' of -j"},
      {{"-j", "two", "a"}, "'two' of -j"},
      {{"-j0", "a"}, "'0' of -j"},
      {{"--capacity", "0", "a"}, "'0' of --capacity"},
      {{"--capacity=101", "a"}, "'101' of --capacity"},
      {{"--shard", "0/3", "a"}, "'0/3' of --shard"},
      {{"--shard", "4/3", "a"}, "'4/3' of --shard"},
      {{"--shard", "3", "a"}, "'3' of --shard"},
      {{"--planes", "a"}, "unknown option '--planes'"},
      {{"a", "--nmax"}, "--nmax needs a value"},
      {{"--nmax", "3"}, "no file or directory"},
      {{"--resume", "a"}, "--resume needs --out"},
  };
  for (const Case& c : cases) {
    const auto result = parseSurveyArguments(c.args);
    const auto* error = std::get_if<UsageError>(&result);
    // This must be an ASSERT, because the next check reads through the pointer. The text prints
    // two arguments, so a new case needs at least two.
    ASSERT_NE(error, nullptr) << c.args[0] << " " << c.args[1];
    // Only the fragment is compared, so the wording around it may change freely.
    EXPECT_NE(error->message.find(c.inMessage), std::string::npos) << error->message;
  }
}

}  // namespace
}  // namespace dravo::survey
