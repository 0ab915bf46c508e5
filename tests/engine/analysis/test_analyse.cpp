// analyse() in memory gives what the program gives: for every example and every reference
// input (and records that end in each of the errors), the records analysed and rendered with
// renderRun make the OUTPUT.json, the report, the console, LAMBDA.OUT and the exit status of
// the built program run on the same INPUT.IN in a temporary directory.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysed_text.h"
#include "engine_runner.h"
#include "output/results_summary.h"

namespace dravo {
namespace {

using testing::analysedText;

struct Input {
  std::string name;
  std::string text;
};

std::vector<Input> inputs() {
  std::vector<Input> list;
  for (const char* dir : {"/examples", "/tests/data/reference"}) {
    const std::string root = std::string(DRAVO_SOURCE_DIR) + dir;
    for (const std::string& name : test::exampleDirectories(root))
      list.push_back({name, test::readFile(root + "/" + name + "/INPUT.IN")});
  }
  const std::string chrysoberyl = "16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5";
  list.push_back({"capacity", "t\n1 1 0 5 6 7 90 90 90 1 1 1 1 1 1 99 0 6 0.5\n"});
  list.push_back({"too_wide", "t\n25 3 0 5 5 12 90 90 120 999 999 999 999 998 998 100 0 90 0.5\n"});
  list.push_back({"unreadable", "t\n" + chrysoberyl + "\n16 1 0 5 5 x 90 90 90\n"});
  list.push_back({"title_only", "t\n"});
  list.push_back({"empty", ""});
  list.push_back({"two_records", "t\n" + chrysoberyl +
                                     "\n16 1 1 5.476 6.1 4.427 90. 90. 90. 0 1 0 1 0 1 10 0. 5 0.5\n"});
  return list;
}

// The input's name stands for it in test listings.
void PrintTo(const Input& in, std::ostream* os) { *os << in.name; }

class AnalyseInMemory : public ::testing::TestWithParam<Input> {};

TEST_P(AnalyseInMemory, RenderedAsTheProgramWritesIt) {
  const Input& in = GetParam();
  const test::EngineRun program = test::runEngineWith({"-j", "1"}, "", in.text, true);
  ASSERT_FALSE(program.results.empty()) << program.errors;
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const RunText text = renderRun(analysedText(in.text, threads));
    EXPECT_TRUE(text.results == program.results) << "OUTPUT.json differs";
    EXPECT_TRUE(text.report == program.report) << "OUTPUT.OUT differs";
    EXPECT_TRUE(text.console == program.console) << "the console differs";
    EXPECT_EQ(text.lambda.has_value(), program.contents.count("LAMBDA.OUT") == 1);
    if (text.lambda) {
      EXPECT_TRUE(*text.lambda == program.lambda) << "LAMBDA.OUT differs";
    }
    EXPECT_EQ(text.exitStatus, program.exitStatus);
  }
}

// The compact layout (a survey line's) is the indented document without its blanks, and the
// summary made from the results of a record is what its record of the document holds.
TEST_P(AnalyseInMemory, CompactDocumentAndSummaryHoldWhatTheDocumentHolds) {
  using json = nlohmann::ordered_json;
  const RunResults run = analysedText(GetParam().text);
  const json document = json::parse(renderRun(run).results);
  EXPECT_EQ(renderRun(run, JsonLayout::Compact).results, document.dump(-1));
  for (std::size_t i = 0; i < run.records.size(); ++i) {
    const RecordResult& record = run.records[i];
    if (!record.cell) continue;
    const json& held = document["records"][i];
    json elements = json::array();
    for (const json& e : held["elements"])
      elements.push_back({{"element", e["element"]}, {"skipped", e["skipped"]}, {"pairs", e["pairs"]}});
    const json expected = {{"input", {{"kind", held["input"]["kind"]}}},
                           {"error", held["error"]},
                           {"elements", elements}};
    EXPECT_EQ(resultsSummary(record, run.firstRecord + static_cast<int>(i)).dump(),
              expected.dump());
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, AnalyseInMemory, ::testing::ValuesIn(inputs()),
                         [](const ::testing::TestParamInfo<Input>& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace dravo
