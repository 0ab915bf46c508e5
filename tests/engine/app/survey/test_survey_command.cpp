// The survey command with stand-in services: lines in file order whatever the threads, error
// lines, exit statuses, shards, resuming an interrupted output, output failures, and the bound
// on finished files waiting for an earlier one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>

#include "app/survey/survey_command.h"
#include "app/survey/survey_runner.h"
#include "stand_ins.h"

namespace dravo::survey {
namespace {

namespace fs = std::filesystem;
using test::parsedLines;
using test::readText;
using test::writeText;

using test::CommandRun;
using test::run;

class SurveyCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::freshDirectory("dravo-survey-cmd");
    data_ = (dir_ / "data").string();
    // Twelve files: crystals with one or two blocks, a broken file, a failing block, a record
    // that fails its checks, an exploration that throws.
    for (int i = 0; i < 8; ++i)
      writeText(dir_ / "data" / ("c" + std::to_string(i) + ".cif"),
                "blk" + std::to_string(i) + " 16 1 " + std::to_string(4 + i) + " 6 7 90 90 90\n" +
                    (i % 3 == 0 ? "second 1 1 5 5 5 80 85 95\n" : ""));
    writeText(dir_ / "data" / "e1_broken.cif", "broken\n");
    writeText(dir_ / "data" / "e2_badblock.cif", "good 16 1 5 6 7 90 90 90\nbad !no cell\n");
    writeText(dir_ / "data" / "e3_checks.cif", "chk 98 1 5 6 7 90 90 90\n");
    writeText(dir_ / "data" / "sub" / "e4_throws.cif", "thr 99 1 5 6 7 90 90 90\n");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string data_;
};

TEST_F(SurveyCommand, OneLinePerBlockInFileOrderWithErrorLines) {
  const CommandRun r = run({"-j", "3", data_});
  EXPECT_EQ(r.status, 4) << r.messages;
  const std::vector<Json> lines = parsedLines(r.lines);
  std::vector<std::string> keys;
  for (const Json& line : lines)
    keys.push_back(fs::path(line["file"].get<std::string>()).filename().string() + ":" +
                   (line["block"].is_null() ? "-" : line["block"].get<std::string>()));
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "c0.cif:blk0", "c0.cif:second", "c1.cif:blk1", "c2.cif:blk2", "c3.cif:blk3",
                      "c3.cif:second", "c4.cif:blk4", "c5.cif:blk5", "c6.cif:blk6",
                      "c6.cif:second", "c7.cif:blk7", "e1_broken.cif:-", "e2_badblock.cif:good",
                      "e2_badblock.cif:bad", "e3_checks.cif:chk", "e4_throws.cif:thr"}));
  // A result line: its keys in order, two records (planes, axes), the best pairs.
  const Json& first = lines[0];
  std::vector<std::string> names;
  for (const auto& item : first.items()) names.push_back(item.key());
  EXPECT_EQ(names, (std::vector<std::string>{"file", "block", "title", "input", "records", "best",
                                             "survey"}));
  EXPECT_EQ(first["file"], data_ + "/c0.cif");
  EXPECT_EQ(first["title"], "title of blk0");
  // Compact records: one element explored with two pairs each.
  EXPECT_EQ(first["records"], Json::parse(R"([
      {"kind": "plane", "error": null, "elements_explored": 1, "pairs_located": 2},
      {"kind": "axis", "error": null, "elements_explored": 1, "pairs_located": 2}])"));
  EXPECT_EQ(first["input"]["space_group"], "stand-in");
  // Pairs (4, 0.5), (5, 0.6) of the planes and (5, 0.5), (6, 0.6) of the axes.
  ASSERT_EQ(first["best"].size(), 4u);
  EXPECT_EQ(first["best"][1]["record"], "axis");
  EXPECT_EQ(first["best"][1]["twin_index"], 5);
  // Error lines.
  EXPECT_EQ(lines[11], Json::parse(R"({"file":")" + data_ + R"(/e1_broken.cif","block":null,"error":"broken file",)" +
                                   R"("survey":)" + first["survey"].dump() + "}"));
  EXPECT_EQ(lines[13]["error"], "no cell");
  EXPECT_EQ(lines[14]["records"][0]["error"]["number"], 5);  // a record that fails: a result line
  EXPECT_EQ(lines[15]["error"], "exploration failed: stand-in failure");
  // Four errors: the broken file, the failing block, the throw and the record that failed.
  EXPECT_NE(r.messages.find("16 lines, 4 errors"), std::string::npos) << r.messages;
  EXPECT_NE(r.messages.find("12 of 12 files done"), std::string::npos) << r.messages;
}

TEST_F(SurveyCommand, TheSameLinesWhateverTheNumberOfThreads) {
  const std::string serial = run({"-j", "1", data_}).lines;
  for (const char* j : {"2", "5", "64"}) EXPECT_EQ(run({"-j", j, data_}).lines, serial) << j;
}

TEST_F(SurveyCommand, AllResultsGiveStatusZero) {
  const CommandRun r = run({data_ + "/c0.cif", data_ + "/c1.cif"});
  EXPECT_EQ(r.status, 0) << r.messages;
  EXPECT_EQ(parsedLines(r.lines).size(), 3u);
}

TEST_F(SurveyCommand, ShardsOneToThreeOfThreeTogetherAreTheWhole) {
  const std::vector<Json> whole = parsedLines(run({data_}).lines);
  std::vector<Json> joined;
  for (const char* shard : {"1/3", "2/3", "3/3"})
    for (const Json& line : parsedLines(run({"--shard", shard, data_}).lines)) joined.push_back(line);
  ASSERT_EQ(joined.size(), whole.size());
  auto byFileThenBlock = [](const Json& x, const Json& y) { return x.dump() < y.dump(); };
  std::sort(joined.begin(), joined.end(), byFileThenBlock);
  std::vector<Json> sortedWhole = whole;
  std::sort(sortedWhole.begin(), sortedWhole.end(), byFileThenBlock);
  EXPECT_EQ(joined, sortedWhole);
}

TEST_F(SurveyCommand, ResumingAnInterruptedOutputGivesTheUninterruptedFile) {
  const std::string out = (dir_ / "survey.jsonl").string();
  ASSERT_EQ(run({"--out", out, data_}).status, 4);
  const std::string whole = readText(out);
  ASSERT_FALSE(whole.empty());
  // Cut after every line end, just before it, and inside lines (also inside the first one).
  std::set<std::size_t> cuts = {0, 1, whole.size()};
  for (std::size_t p = whole.find('\n'); p != std::string::npos; p = whole.find('\n', p + 1))
    cuts.insert({p, p + 1, p / 2});
  for (const std::size_t cut : cuts) {
    writeText(out, whole.substr(0, cut));
    const CommandRun r = run({"--resume", "--out", out, "-j", "4", data_});
    EXPECT_EQ(r.status, 4) << cut << r.messages;
    EXPECT_EQ(readText(out), whole) << "cut at " << cut;
  }
}

TEST_F(SurveyCommand, ResumeWithoutAnEarlierFileStartsOne) {
  const std::string out = (dir_ / "fresh.jsonl").string();
  EXPECT_EQ(run({"--resume", "--out", out, data_}).status, 4);
  EXPECT_EQ(readText(out), run({data_}).lines);
}

TEST_F(SurveyCommand, ResumeRefusesAFileThatIsNotASurveyOutput) {
  const std::string out = (dir_ / "notes.txt").string();
  writeText(out, "my notes\nmore notes\n");
  const CommandRun r = run({"--resume", "--out", out, data_});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.messages.find("line 1 is not a survey line"), std::string::npos) << r.messages;
  EXPECT_EQ(readText(out), "my notes\nmore notes\n");
}

TEST_F(SurveyCommand, AnOutputThatCannotBeWrittenFailsTheSurvey) {
  EXPECT_EQ(run({"--out", (dir_ / "no" / "such" / "dir.jsonl").string(), data_}).status, 1);
  if (fs::exists("/dev/full")) {
    const CommandRun r = run({"--out", "/dev/full", data_});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.messages.find("failed"), std::string::npos) << r.messages;
  }
}

TEST_F(SurveyCommand, BadCommandLinesGiveStatus64AndHelpGivesTheUsage) {
  EXPECT_EQ(run({"--nmax", "x", data_}).status, 64);
  EXPECT_EQ(run({}).status, 64);
  const CommandRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.lines.find("--shard K/N"), std::string::npos);
}

TEST(SurveyPool, FinishedFilesWaitingForAnEarlierOneStayFew) {
  // File 0 takes long: it ends only once the other workers have taken what the window lets them
  // take beside it. The others are instant. Only a window of files may be taken while file 0
  // runs, so the finished lines held in memory stay bounded.
  std::vector<SurveyPath> files;
  for (int i = 0; i < 200; ++i) files.push_back({std::to_string(1000 + i), std::to_string(i), "", false});
  const std::size_t workers = 3, window = 4 * workers;  // a window of four files per worker
  std::mutex m;
  std::condition_variable taken;
  bool firstDone = false;
  std::size_t takenWhileFirstRuns = 0;
  SurveyServices services;
  services.importFile = [&](const std::string& path, const SurveyOptions&) {
    std::unique_lock<std::mutex> lock(m);
    if (path == "1000") {
      // A minute only catches a pool that lets fewer files run beside it.
      taken.wait_for(lock, std::chrono::minutes(1),
                     [&] { return takenWhileFirstRuns >= window - 1; });
      firstDone = true;
    } else if (!firstDone) {
      ++takenWhileFirstRuns;
      taken.notify_all();
    }
    return std::vector<BlockImport>{{std::nullopt, std::nullopt, "x"}};
  };
  services.exploreRecord = test::standInExplore;
  std::vector<std::string> written;
  std::ostringstream progress;
  const SurveyTally tally = exploreFiles(files, SurveyOptions{}, services, {}, int(workers),
                                         [&](const std::string& line) {
                                           written.push_back(line);
                                           return true;
                                         },
                                         progress);
  EXPECT_EQ(tally.lines, 200u);
  EXPECT_EQ(tally.errorLines, 200u);
  EXPECT_EQ(takenWhileFirstRuns, window - 1);
  for (std::size_t i = 0; i < written.size(); ++i)
    EXPECT_EQ(Json::parse(written[i])["file"], files[i].path);
}

}  // namespace
}  // namespace dravo::survey
