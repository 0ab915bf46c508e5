// The survey of the built program over the test structure files: one line per data block in
// file order, error lines for the broken files, shards, resuming, and nothing left behind in
// the working directory or the temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "stand_ins.h"
#include "survey_runner_e2e.h"

namespace dravo::survey {
namespace {

namespace fs = std::filesystem;
using test::parsedLines;
using test::readText;
using test::runSurvey;
using test::writeText;

// The CIF import's test files, broken ones among them (in broken/).
const std::string kData = DRAVO_SOURCE_DIR "/tests/engine/cif/data";

// The test files in their survey order.
std::vector<std::string> testFiles() {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(kData))
    if (e.path().extension() == ".cif") files.push_back(e.path().generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(SurveyEngine, EveryFileInOrderAndNothingLeftBehind) {
  const test::SurveyRun run = runSurvey({"-j", "4", "--range", "0:1,0:1,0:1", kData});
  EXPECT_EQ(run.exitStatus, 4) << run.messages;  // the broken files
  const std::vector<Json> lines = parsedLines(run.lines);
  std::vector<std::string> files;
  for (const Json& line : lines)
    if (files.empty() || files.back() != line["file"]) files.push_back(line["file"]);
  EXPECT_EQ(files, testFiles());
  for (const Json& line : lines) {
    const bool broken = line["file"].get<std::string>().rfind(kData + "/broken/", 0) == 0;
    EXPECT_EQ(line.contains("error"), broken) << line.dump();  // an error line, or a result line
  }
  EXPECT_TRUE(run.leftInWorkingDirectory.empty());
  EXPECT_TRUE(run.leftInTemporaryDirectory.empty());
  EXPECT_NE(run.messages.find("files done"), std::string::npos) << run.messages;
}

// The survey's records are the records of single runs: `dravolimetry --cif` writes the INPUT.IN
// of the block with the same ranges and limits, the engine runs it, and its OUTPUT.json holds
// the same record.
TEST(SurveyEngine, EveryRecordEqualsASingleRunOfTheSameFile) {
  const std::vector<std::string> limits = {"--range", "0:1,0:1,0:1", "--nmax", "12",
                                           "--omega", "0:6", "--tolerance", "0.5"};
  std::vector<std::string> args = {"-j", "4", "--records"};
  args.insert(args.end(), limits.begin(), limits.end());
  args.push_back(kData);
  const test::SurveyRun run = runSurvey(args);
  std::size_t results = 0;
  for (const Json& line : parsedLines(run.lines)) {
    if (line.contains("error")) continue;
    ++results;
    for (const bool axes : {false, true}) {
      std::vector<std::string> cif = {"--cif", line["file"], "--block", line["block"],
                                      axes ? "--axes" : "--planes"};
      cif.insert(cif.end(), limits.begin(), limits.end());
      int status = -1;
      const std::string input = test::runEngineCommand(cif, status);
      ASSERT_EQ(status, 0) << line["file"];
      const Json single = Json::parse(test::resultsOfSingleRun(input, status), nullptr, false);
      ASSERT_TRUE(single.is_object() && single["records"].size() == 1) << line["file"];
      EXPECT_EQ(line["records"][axes ? 1 : 0], single["records"][0]) << line["file"] << axes;
    }
  }
  EXPECT_GE(results, 50u);  // every file outside broken/, one of them with two structures
}

TEST(SurveyEngine, ShardsResumeAndOutputFileOfTheProgram) {
  const fs::path work = fs::temp_directory_path() / ("dravo-survey-e2e-" + std::to_string(getpid()));
  fs::create_directories(work);
  const std::vector<std::string> common = {"--range", "0:1,0:1,0:1", kData};
  auto with = [&](const std::vector<std::string>& first) {  // four threads unless `first` says
    std::vector<std::string> args = {"-j", "4"};
    args.insert(args.end(), first.begin(), first.end());
    args.insert(args.end(), common.begin(), common.end());
    return args;
  };
  const test::SurveyRun whole = runSurvey(with({"--out", "whole.jsonl"}), work);
  EXPECT_EQ(whole.leftInWorkingDirectory, std::vector<std::string>{"whole.jsonl"});
  const std::string wholeText = readText(work / "whole.jsonl");
  EXPECT_EQ(wholeText, runSurvey(with({"-j", "1"})).lines);

  std::multiset<std::string> joined;
  for (const char* shard : {"1/3", "2/3", "3/3"}) {
    std::istringstream in(runSurvey(with({"--shard", shard})).lines);
    for (std::string line; std::getline(in, line);) joined.insert(line);
  }
  std::multiset<std::string> all;
  std::istringstream in(wholeText);
  for (std::string line; std::getline(in, line);) all.insert(line);
  EXPECT_EQ(joined, all);

  // Interrupted in the middle of a line, then resumed.
  const std::size_t secondLineEnd = wholeText.find('\n', wholeText.find('\n') + 1);
  ASSERT_NE(secondLineEnd, std::string::npos);
  writeText(work / "resumed.jsonl", wholeText.substr(0, secondLineEnd - 7));
  const test::SurveyRun resumed = runSurvey(with({"--resume", "--out", "resumed.jsonl"}), work);
  EXPECT_EQ(resumed.exitStatus, whole.exitStatus) << resumed.messages;
  EXPECT_EQ(readText(work / "resumed.jsonl"), wholeText);
  EXPECT_EQ(resumed.leftInWorkingDirectory,
            (std::vector<std::string>{"resumed.jsonl", "whole.jsonl"}));
  EXPECT_TRUE(resumed.leftInTemporaryDirectory.empty());
  fs::remove_all(work);
}

TEST(SurveyEngine, CommandLineErrorsAndUnwritableOutput) {
  EXPECT_EQ(runSurvey({"--shard", "4/3", kData}).exitStatus, 64);
  EXPECT_EQ(runSurvey({}).exitStatus, 64);
  EXPECT_EQ(runSurvey({"--out", "/nonexistent-dir/out.jsonl", kData}).exitStatus, 1);
  const test::SurveyRun help = runSurvey({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.lines.find("--shard K/N"), std::string::npos) << help.lines;
}

}  // namespace
}  // namespace dravo::survey
