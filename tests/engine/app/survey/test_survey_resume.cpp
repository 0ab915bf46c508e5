// The survey's lines and what a resume does with them, with stand-in services: the identity
// every line carries, compact and --records lines, resumes refused for another identity, lines
// dropped (files outside the paths, pairs met twice, transient failures tried again), one file
// under two spellings, and a survey asked to stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/survey/survey_command.h"
#include "app/survey/survey_files.h"
#include "app/survey/survey_lines.h"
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

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class SurveyResume : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::freshDirectory("dravo-survey-resume");
    data_ = (dir_ / "data").string();
    out_ = (dir_ / "out.jsonl").string();
    for (int i = 0; i < 3; ++i)
      writeText(dir_ / "data" / ("c" + std::to_string(i) + ".cif"),
                "blk" + std::to_string(i) + " 16 1 " + std::to_string(4 + i) + " 6 7 90 90 90\n");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string data_, out_;
};

TEST_F(SurveyResume, EveryLineCarriesTheFormTheVersionAndTheOptions) {
  writeText(dir_ / "data" / "e.cif", "broken\n");
  const std::vector<Json> lines = parsedLines(run({"--nmax", "8", "--omega=0.5:4", data_}).lines);
  ASSERT_EQ(lines.size(), 4u);
  const Json expected = {{"format", "compact"},
                         {"version", std::string("dravolimetry ") + DRAVO_VERSION},
                         {"options", {{"--range", "-2:2,-2:2,-2:2"}, {"--nmax", "8"},
                                      {"--omega", "0.5:4"}, {"--tolerance", "0.5"}}}};
  for (const Json& line : lines) EXPECT_EQ(line["survey"], expected) << line.dump();
  const Json records = parsedLines(run({"--records", data_ + "/c0.cif"}).lines).at(0);
  EXPECT_EQ(records["survey"]["format"], "records");
}

TEST_F(SurveyResume, CompactLinesCountWhatTheFullRecordsHold) {
  const Json compact = parsedLines(run({data_ + "/c1.cif"}).lines).at(0);
  const Json full = parsedLines(run({"--records", data_ + "/c1.cif"}).lines).at(0);
  // The stand-in's records: one element, two pairs, as test::standInExplore makes them.
  EXPECT_EQ(full["records"][0], test::standInExplore("title of blk1", [] {
              InputRecord r;
              r.igroup = 16;
              r.latt = 1;
              r.a = 5, r.b = 6, r.c = 7, r.alpha = r.beta = r.gamma = 90;
              for (int k = 0; k < 6; ++k) r.idx[k] = k % 2 == 0 ? -2 : 2;
              r.nmax = 12;
              r.omega2 = 6;
              r.tollin = 0.5f;
              return r;
            }()));
  for (std::size_t r = 0; r < 2; ++r)
    EXPECT_EQ(compact["records"][r], compactRecord(full["records"][r], r)) << r;
  EXPECT_EQ(compact["records"][1]["elements_explored"], 1);
  EXPECT_EQ(compact["records"][1]["pairs_located"], 2);
  EXPECT_EQ(compact["best"], full["best"]);
  EXPECT_LT(compact.dump().size(), full.dump().size());
}

TEST_F(SurveyResume, AResumeOfOtherLinesIsRefusedNamingWhatDiffers) {
  const struct Case {
    std::vector<std::string> before, after;  // options of the earlier run and of the resume
    std::string edit;                        // replaces the earlier version when not empty
    const char* names;
  } cases[] = {
      {{"--nmax", "12"}, {"--nmax", "6"}, "", "was made with --nmax 12, and this survey has --nmax 6"},
      {{"--range", "0:1,0:1,0:1"}, {}, "", "--range 0:1,0:1,0:1, and this survey has --range -2:2"},
      {{"--tolerance", "0.25"}, {"--tolerance", "0.5"}, "", "--tolerance 0.25"},
      {{}, {"--records"}, "", "holds compact lines (no --records), and this survey writes full records"},
      {{"--records"}, {}, "", "holds full records (--records), and this survey writes compact lines"},
      {{}, {}, "dravolimetry 0.0.1", "was made by dravolimetry 0.0.1, and this is dravolimetry"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.before;
    args.insert(args.end(), {"--out", out_, data_});
    ASSERT_EQ(run(args).status, 0);
    std::string earlier = readText(out_);
    if (!c.edit.empty()) {
      const std::string version = std::string("dravolimetry ") + DRAVO_VERSION;
      for (std::size_t at; (at = earlier.find(version)) != std::string::npos;)
        earlier.replace(at, version.size(), c.edit);
      writeText(out_, earlier);
    }
    args = c.after;
    args.insert(args.end(), {"--resume", "--out", out_, data_});
    const CommandRun resumed = run(args);
    EXPECT_EQ(resumed.status, 1) << c.names;
    EXPECT_TRUE(holds(resumed.messages, c.names)) << resumed.messages;
    EXPECT_EQ(readText(out_), earlier) << c.names;  // left as it was
  }
  // Lines of an engine that recorded nothing of the kind.
  writeText(out_, R"({"file":")" + data_ + R"(/c0.cif","block":"blk0","records":[]})" "\n");
  const CommandRun old = run({"--resume", "--out", out_, data_});
  EXPECT_EQ(old.status, 1);
  EXPECT_TRUE(holds(old.messages, "line 1 was written without the survey's options and version"))
      << old.messages;
}

TEST_F(SurveyResume, LinesOfOtherFilesAndPairsMetTwiceAreDroppedWithANote) {
  ASSERT_EQ(run({"--out", out_, data_}).status, 0);
  const std::vector<Json> whole = parsedLines(readText(out_));
  // The first line once more at the end, as a survey of two spellings of one file once wrote.
  writeText(out_, readText(out_) + whole[0].dump() + "\n");
  const CommandRun r = run({"--resume", "--out", out_, data_ + "/c0.cif", data_ + "/c2.cif"});
  EXPECT_EQ(r.status, 0) << r.messages;
  EXPECT_TRUE(holds(r.messages, "note: 1 line of files outside the paths given (or the shard) "
                                "dropped, the first of " + data_ + "/c1.cif"))
      << r.messages;
  EXPECT_TRUE(holds(r.messages, "note: 1 line of a (file, block) pair met before dropped"))
      << r.messages;
  EXPECT_EQ(parsedLines(readText(out_)), (std::vector<Json>{whole[0], whole[2]}));
}

TEST_F(SurveyResume, AFileWithTwoBlocksOfOneNameIsOneErrorLine) {
  writeText(dir_ / "twice.cif", "same 16 1 5 6 7 90 90 90\nsame 16 1 6 6 7 90 90 90\n");
  const std::vector<Json> lines = parsedLines(run({(dir_ / "twice.cif").string()}).lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0]["block"].is_null());
  EXPECT_EQ(lines[0]["error"], "two data blocks are named same");
}

TEST_F(SurveyResume, OneFileUnderTwoSpellingsIsSurveyedOnce) {
  fs::create_directory_symlink(dir_ / "data", dir_ / "alias");
  const std::string alias = (dir_ / "alias").string() + "/";
  const CommandRun both = run({"--out", out_, data_, alias + "./"});
  EXPECT_EQ(parsedLines(readText(out_)).size(), 3u) << readText(out_);
  // Resumed under the other spelling: nothing is missing, nothing is written again.
  const std::string earlier = readText(out_);
  const CommandRun resumed = run({"--resume", "--out", out_, alias});
  EXPECT_EQ(resumed.status, 0) << resumed.messages;
  EXPECT_EQ(readText(out_), earlier);
  EXPECT_TRUE(holds(resumed.messages, "3 complete lines kept")) << resumed.messages;
}

TEST_F(SurveyResume, ATransientFailureIsMarkedAndTriedAgainByAResume) {
  bool lacking = true;  // the first import of c1.cif finds no file descriptor left
  SurveyServices services = test::standInServices();
  services.importFile = [&lacking](const std::string& path, const SurveyOptions&) {
    if (lacking && fs::path(path).filename() == "c1.cif")
      return std::vector<BlockImport>{
          {std::nullopt, std::nullopt, "cannot open the file: Too many open files", true}};
    return test::standInImport(path);
  };
  ASSERT_EQ(run({"--out", out_, data_}, services).status, 4);
  const std::vector<Json> first = parsedLines(readText(out_));
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[1]["transient"], true);
  lacking = false;
  const CommandRun resumed = run({"--resume", "--out", out_, data_}, services);
  EXPECT_EQ(resumed.status, 0) << resumed.messages;
  EXPECT_TRUE(holds(resumed.messages, "1 line of transient failures dropped")) << resumed.messages;
  const std::vector<Json> lines = parsedLines(readText(out_));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2]["block"], "blk1");  // surveyed again, after the lines kept
  EXPECT_FALSE(lines[2].contains("error"));
}

TEST_F(SurveyResume, AStopRequestEndsTheSurveyAfterWholeLines) {
  // Asked to stop as the first line is written: the line stands, nothing follows it.
  StopRequest stop{0};
  std::vector<std::string> written;
  std::ostringstream progress;
  const std::vector<SurveyPath> files = collectSurveyFiles({data_});
  const SurveyTally tally = exploreFiles(files, SurveyOptions{}, test::standInServices(), {}, 2,
                                         [&](const std::string& line) {
                                           written.push_back(line);
                                           stop = -1;
                                           return true;
                                         },
                                         progress, &stop);
  EXPECT_TRUE(tally.stopped);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(Json::parse(written[0])["block"], "blk0");
  // Asked before it began: no line at all, and the command says it was stopped.
  const CommandRun r = run({"--out", out_, data_}, test::standInServices(), &stop);
  EXPECT_EQ(r.status, 5) << r.messages;
  EXPECT_TRUE(holds(r.messages, "stopped before it completed; --resume continues it")) << r.messages;
  EXPECT_EQ(readText(out_), "");
}

}  // namespace
}  // namespace dravo::survey
