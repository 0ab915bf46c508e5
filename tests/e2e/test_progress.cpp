// End to end: --progress adds machine-readable progress lines on standard error and changes
// nothing else; an unknown option is refused with exit status 64.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine_runner.h"

namespace dravo::test {
namespace {

using nlohmann::json;

const std::string kExamples = std::string(DRAVO_SOURCE_DIR) + "/examples/";

// The search resumes one character after each hit, so overlapping matches count too.
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

TEST(Progress, OneLineAtEachElementStartRegionAndEnd) {
  for (const char* example : {"aragonite-planes", "cerussite-axes", "chrysoberyl"}) {
    SCOPED_TRACE(example);
    const std::string input = readFile(kExamples + example + "/INPUT.IN");
    const EngineRun plain = runEngine(input);
    const EngineRun run = runEngineWith({"--progress"}, "", input, true);
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.console, plain.console);
    EXPECT_EQ(run.report, plain.report);
    EXPECT_EQ(run.lambda, plain.lambda);

    // The elements explored, as OUTPUT.json lists them.
    std::vector<json> explored;
    // Only the first record is read, which fits the check below that every progress line names
    // record 1. Skipped elements are left out, so the total counts explored ones only.
    const json doc = json::parse(run.results);
    for (const json& e : doc["records"][0]["elements"])
      if (e["skipped"].is_null()) explored.push_back(e["element"]);
    const int total = static_cast<int>(explored.size());
    ASSERT_GT(total, 0);

    const std::vector<std::string> lines = splitLines(run.errors);
    int done = 0, regions = 0, element = 0;
    bool inside = false;
    for (const std::string& line : lines) {
      // Searching backwards from position 0 can match only at the start of the line; the 10
      // characters cut off next are the length of this prefix.
      ASSERT_EQ(line.rfind("@progress ", 0), 0u) << line;
      const json p = json::parse(line.substr(10));
      EXPECT_EQ(p["record"], 1);
      EXPECT_EQ(p["total"], total);
      // Guards the index into explored: a surplus line after the last element has ended stops the
      // test here.
      ASSERT_LT(element, total);
      EXPECT_EQ(p["element"], explored[element]);
      // A null region marks both the start and the end of an element, so the inside flag tells
      // them apart. With two elements and one region in each, done reads 0, 0, 1, then 1, 1, 2.
      if (p["region"].is_null()) {
        if (!inside) {
          EXPECT_EQ(p["done"], done);  // an element starts
          inside = true;
        } else {
          EXPECT_EQ(p["done"], ++done);  // it ends
          inside = false;
          ++element;
        }
      } else {
        ASSERT_TRUE(inside);
        EXPECT_EQ(p["done"], done);
        EXPECT_GE(p["region"].get<int>(), 1);
        ++regions;
      }
    }
    // Catches output that stops after a start line without its end line.
    EXPECT_FALSE(inside);
    EXPECT_EQ(done, total);
    EXPECT_EQ(regions, count(run.console, "NOW EXPLORING THE REGION LAMBDA"));
  }
}

TEST(Progress, UnknownOptionIsRefused) {
  const EngineRun run = runEngineWith({"--bogus"}, "", readFile(kExamples + "chrysoberyl/INPUT.IN"), true);
  EXPECT_EQ(run.exitStatus, 64);
  EXPECT_NE(run.errors.find("--bogus"), std::string::npos);
  // The option is refused before any report is written, even though the input is valid.
  EXPECT_FALSE(run.reportExists);
}

}  // namespace
}  // namespace dravo::test
