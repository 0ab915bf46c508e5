// The survey cases of the built program, each in a fresh directory with a fixture of its own:
// paths that cannot be walked or read (each an error line, the survey incomplete), a resume of
// lines made with other options, one file under two spellings, a transient failure tried
// again, each stop signal, and compact and --records lines.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "stand_ins.h"
#include "survey_child.h"

namespace dravo::survey {
namespace {

namespace fs = std::filesystem;
using test::ChildSetting;
using test::parsedLines;
using test::readText;
using test::surveyIn;

const fs::path kData = DRAVO_SOURCE_DIR "/tests/engine/cif/data";

class Scratch {
 public:
  Scratch() {
    path_ = test::freshDirectory("dravo-survey-case");
  }
  ~Scratch() {
    std::error_code ec;  // a locked directory opened again, a link that leads nowhere passed over
    for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  // A test structure file copied to `as` below the directory.
  void copy(const char* name, const fs::path& as) const {
    fs::create_directories((path_ / as).parent_path());
    fs::copy_file(kData / name, path_ / as);
  }

 private:
  fs::path path_;
};

// The (file, block or "-") pairs of the lines, and the error of each error line.
std::vector<std::string> summary(const std::string& lines) {
  std::vector<std::string> s;
  for (const Json& line : parsedLines(lines))
    s.push_back(line["file"].get<std::string>() + " " +
                (line["block"].is_null() ? "-" : line["block"].get<std::string>()) +
                (line.contains("error") ? " error: " + line["error"].get<std::string>() : ""));
  return s;
}

constexpr int CHILD_SET_UP_FAILED = 125;

// A directory `d` with a.cif in it and, beside it, a path the walk or the reader cannot
// take: the survey names it in an error line, goes on, and ends incomplete (4).
struct UnreadableCase {
  const char* name;
  std::function<void(const Scratch&)> make;  // makes d/ and what it holds
  std::vector<std::string> lines;            // expected summary()
  bool noReadOverride = false;
};

class UnreadablePath : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadablePath, IsAnErrorLineAndTheSurveyGoesOn) {
  const UnreadableCase& c = GetParam();
  const Scratch scratch;
  scratch.copy("quartz_p3221.cif", "d/a.cif");
  scratch.copy("epsomite_p212121.cif", "d/z/epsomite.cif");  // walked after the path
  c.make(scratch);
  ChildSetting setting;
  setting.noReadOverride = c.noReadOverride;
  std::string lines, messages;
  const int status = surveyIn(scratch.path(), {"--range", "0:1,0:1,0:1", "d"}, &lines,
                              &messages, setting);
  if (status == CHILD_SET_UP_FAILED) GTEST_SKIP() << "cannot drop CAP_DAC_OVERRIDE as root";
  EXPECT_EQ(status, 4) << messages;
  std::vector<std::string> expected = {"d/a.cif quartz_p3221"};
  expected.insert(expected.end(), c.lines.begin(), c.lines.end());
  expected.push_back("d/z/epsomite.cif epsomite_p212121");
  EXPECT_EQ(summary(lines), expected) << lines;
}

INSTANTIATE_TEST_SUITE_P(
    Survey, UnreadablePath,
    ::testing::Values(
        // Root reads a directory of mode 000: the child runs without that power.
        UnreadableCase{"unreadable_directory",
                       [](const Scratch& s) {
                         s.copy("halite_number_only.cif", "d/locked/halite.cif");
                         fs::permissions(s.path() / "d/locked", fs::perms::none);
                       },
                       {"d/locked - error: cannot read the directory: Permission denied"},
                       true},
        UnreadableCase{"fifo",
                       [](const Scratch& s) { mkfifo((s.path() / "d/pipe.cif").c_str(), 0600); },
                       {"d/pipe.cif - error: not a regular file: a FIFO"}},
        UnreadableCase{"broken_symlink",
                       [](const Scratch& s) { fs::create_symlink("missing/x", s.path() / "d/gone"); },
                       {"d/gone - error: a broken symbolic link: No such file or directory"}},
        UnreadableCase{"device_link",
                       [](const Scratch& s) { fs::create_symlink("/dev/null", s.path() / "d/null.cif"); },
                       {"d/null.cif - error: not a regular file: a character device"}}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

TEST(SurveyCases, AFifoGivenByNameIsAnErrorLineNotAWait) {
  const Scratch scratch;
  ASSERT_EQ(mkfifo((scratch.path() / "pipe.cif").c_str(), 0600), 0);
  std::string lines;
  EXPECT_EQ(surveyIn(scratch.path(), {"pipe.cif"}, &lines), 4);
  EXPECT_EQ(summary(lines), std::vector<std::string>{"pipe.cif - error: not a regular file: a FIFO"});
}

TEST(SurveyCases, AResumeWithOtherOptionsIsRefusedAndLeavesTheFile) {
  const Scratch scratch;
  scratch.copy("quartz_p3221.cif", "cifs/quartz.cif");
  scratch.copy("epsomite_p212121.cif", "cifs/epsomite.cif");
  ASSERT_EQ(surveyIn(scratch.path(), {"--range", "0:1,0:1,0:1", "--nmax", "8", "--out", "o.jsonl",
                                      "cifs"}),
            0);
  const std::string earlier = readText(scratch.path() / "o.jsonl");
  std::string messages;
  EXPECT_EQ(surveyIn(scratch.path(),
                     {"--range", "0:1,0:1,0:1", "--nmax", "6", "--resume", "--out", "o.jsonl", "cifs"},
                     nullptr, &messages),
            1);
  EXPECT_NE(messages.find("o.jsonl line 1 was made with --nmax 8, and this survey has --nmax 6"),
            std::string::npos)
      << messages;
  EXPECT_EQ(readText(scratch.path() / "o.jsonl"), earlier);
}

// A file whose symmetry sources disagree on the lattice is an error line, unless
// --symmetry-from says which source to trust; the option is one of the line's options, so a
// resume without it is refused.
TEST(SurveyCases, SymmetrySourcesThatDisagreeAreAnErrorUnlessTheOptionChooses) {
  const Scratch scratch;
  scratch.copy("broken/gypsum_disagreeing_symbols.cif", "cifs/gypsum.cif");
  std::string lines;
  EXPECT_EQ(surveyIn(scratch.path(), {"--range", "0:1,0:1,0:1", "cifs"}, &lines), 4);
  ASSERT_EQ(parsedLines(lines).size(), 1u) << lines;
  EXPECT_NE(parsedLines(lines)[0]["error"].get<std::string>().find("the symmetry sources disagree"),
            std::string::npos)
      << lines;
  ASSERT_EQ(surveyIn(scratch.path(), {"--range", "0:1,0:1,0:1", "--symmetry-from", "operations",
                                      "--out", "o.jsonl", "cifs"}),
            0);
  const std::vector<Json> chosen = parsedLines(readText(scratch.path() / "o.jsonl"));
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0]["input"]["lattice"], 7) << chosen[0].dump();  // C, as the operations say
  EXPECT_EQ(chosen[0]["survey"]["options"]["--symmetry-from"], "operations");
  std::string messages;
  EXPECT_EQ(surveyIn(scratch.path(), {"--range", "0:1,0:1,0:1", "--resume", "--out", "o.jsonl",
                                      "cifs"},
                     nullptr, &messages),
            1)
      << messages;
}

TEST(SurveyCases, OneDirectoryUnderTwoSpellingsIsSurveyedOnce) {
  const Scratch scratch;
  scratch.copy("quartz_p3221.cif", "cifs/quartz.cif");
  scratch.copy("two_structures.cif", "cifs/sub/two.cif");
  const std::string absolute = (scratch.path() / "cifs").string();
  std::string lines;
  ASSERT_EQ(surveyIn(scratch.path(), {"--range", "0:1,0:1,0:1", "--out", "o.jsonl", "cifs/", absolute}),
            0);
  const std::string written = readText(scratch.path() / "o.jsonl");
  EXPECT_EQ(parsedLines(written).size(), 3u) << written;  // quartz and the two structures
  // Resumed under the other spelling alone: nothing is missing.
  std::string messages;
  EXPECT_EQ(surveyIn(scratch.path(), {"--range", "0:1,0:1,0:1", "--resume", "--out", "o.jsonl", "cifs"},
                     nullptr, &messages),
            0);
  EXPECT_EQ(readText(scratch.path() / "o.jsonl"), written) << messages;
}

// Four descriptors: standard input, output and error, and the output file (the dynamic loader
// borrows the fourth before it); every structure file then fails to open (EMFILE). Given by
// name, so that no directory needs one.
TEST(SurveyCases, FilesThatCouldNotBeOpenedForWantOfDescriptorsAreTriedAgain) {
#ifdef DRAVO_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own (a pipe to check memory)";
#endif
  const Scratch scratch;
  scratch.copy("quartz_p3221.cif", "quartz.cif");
  scratch.copy("epsomite_p212121.cif", "epsomite.cif");
  const std::vector<std::string> args = {"--range", "0:1,0:1,0:1", "--out", "o.jsonl",
                                         "quartz.cif", "epsomite.cif"};
  ChildSetting starved;
  starved.openFiles = 4;
  std::string messages;
  ASSERT_EQ(surveyIn(scratch.path(), args, nullptr, &messages, starved), 4) << messages;
  const std::vector<Json> starvedLines = parsedLines(readText(scratch.path() / "o.jsonl"));
  EXPECT_EQ(starvedLines.size(), 2u);
  for (const Json& line : starvedLines) {
    EXPECT_EQ(line["error"], "cannot open the file: Too many open files") << line.dump();
    EXPECT_EQ(line["transient"], true) << line.dump();
  }
  std::vector<std::string> resume = {"--resume"};
  resume.insert(resume.end(), args.begin(), args.end());
  ASSERT_EQ(surveyIn(scratch.path(), resume, nullptr, &messages), 0) << messages;
  EXPECT_NE(messages.find("2 lines of transient failures dropped"), std::string::npos) << messages;
  std::string whole;
  ASSERT_EQ(surveyIn(scratch.path(), {"--range", "0:1,0:1,0:1", "quartz.cif", "epsomite.cif"}, &whole), 0);
  EXPECT_EQ(readText(scratch.path() / "o.jsonl"), whole);
}

// A survey long enough to be stopped in the middle (every file a few seconds of work; nothing
// hangs on it: the stop cancels what is under way), stopped once its first line is out.
class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, EndsTheSurveyAfterWholeLines) {
  const Scratch scratch;
  scratch.copy("halite_number_only.cif", "cifs/a.cif");
  for (const char* name : {"b.cif", "c.cif", "d.cif", "e.cif", "f.cif", "g.cif"})
    scratch.copy("dickite_c1c1.cif", fs::path("cifs") / name);
  ChildSetting setting;
  setting.workdir = scratch.path();
  test::SurveyChild child({"-j", "2", "--range", "-8:8,-8:8,-8:8", "--nmax", "40", "cifs"}, setting);
  const std::optional<std::string> first = child.nextLine();
  ASSERT_TRUE(first) << child.messages();
  child.signal(GetParam());
  const int status = child.finish();
  EXPECT_EQ(status, 5) << child.messages();
  const std::string& output = child.output();
  ASSERT_FALSE(output.empty());
  EXPECT_EQ(output.back(), '\n');
  const std::vector<Json> lines = parsedLines(output);  // each line whole JSON
  EXPECT_LT(lines.size(), 7u);
  EXPECT_EQ(lines[0]["file"], "cifs/a.cif");
  EXPECT_NE(child.messages().find("survey: stopped before it completed (" +
                                  std::string(GetParam() == SIGINT    ? "SIGINT"
                                              : GetParam() == SIGTERM ? "SIGTERM"
                                                                      : "SIGHUP") +
                                  ")"),
            std::string::npos)
      << child.messages();
}

INSTANTIATE_TEST_SUITE_P(Survey, StopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == SIGINT    ? std::string("SIGINT")
                                  : info.param == SIGTERM ? std::string("SIGTERM")
                                                          : std::string("SIGHUP");
                         });

// The counts of a compact line, counted here from the full records of --records.
TEST(SurveyCases, CompactLinesCountWhatTheFullRecordsHold) {
  const Scratch scratch;
  scratch.copy("two_structures.cif", "two.cif");
  scratch.copy("calcite_r-3c_hexagonal.cif", "calcite.cif");
  const std::vector<std::string> args = {"--range", "-1:1,-1:1,0:1", "calcite.cif", "two.cif"};
  std::string compactText, fullText;
  ASSERT_EQ(surveyIn(scratch.path(), args, &compactText), 0);
  std::vector<std::string> full = {"--records"};
  full.insert(full.end(), args.begin(), args.end());
  ASSERT_EQ(surveyIn(scratch.path(), full, &fullText), 0);
  const std::vector<Json> compact = parsedLines(compactText), records = parsedLines(fullText);
  ASSERT_EQ(compact.size(), 3u);
  ASSERT_EQ(records.size(), 3u);
  for (std::size_t k = 0; k < compact.size(); ++k) {
    for (std::size_t r = 0; r < 2; ++r) {
      const Json& record = records[k]["records"][r];
      std::size_t explored = 0, pairs = 0;
      for (const Json& element : record["elements"]) {
        explored += element["skipped"].is_null() ? 1 : 0;
        pairs += element["pairs"].size();
      }
      const Json expected = {{"kind", record["input"]["kind"]}, {"error", record["error"]},
                             {"elements_explored", explored}, {"pairs_located", pairs}};
      EXPECT_EQ(compact[k]["records"][r], expected) << k << " " << r;
    }
    EXPECT_EQ(compact[k]["best"], records[k]["best"]);
    EXPECT_EQ(compact[k]["input"], records[k]["input"]);
    EXPECT_EQ(compact[k]["survey"]["format"], "compact");
    EXPECT_EQ(records[k]["survey"]["format"], "records");
    EXPECT_GT(compact[k]["records"][0]["elements_explored"], 0);
  }
}

}  // namespace
}  // namespace dravo::survey
