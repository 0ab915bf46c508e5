// The survey's files: discovery under directories, the bytewise order, one file under two
// spellings, links followed without looping, shards that cover the set exactly once, and the
// reader's word on each kind of path that is not a regular file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "app/survey/survey_files.h"
#include "app/survey/survey_reading.h"
#include "stand_ins.h"

namespace dravo::survey {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> pathsOf(const std::vector<SurveyPath>& files) {
  std::vector<std::string> paths;
  for (const SurveyPath& f : files) paths.push_back(f.path);
  return paths;
}

class SurveyFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::freshDirectory("dravo-survey-files");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(SurveyFiles, CifFilesUnderDirectoriesAndFilesGivenSortedBytewiseOnce) {
  for (const char* name : {"d/b.cif", "d/a.CIF", "d/Z.cif", "d/sub/c.cif", "d/notes.txt",
                           "d/sub/deeper/e.cif", "d/cif", "other.txt"})
    test::writeText(dir_ / name, "x");
  fs::create_directories(dir_ / "d/empty.cif");  // a directory, not a file
  const std::string d = (dir_ / "d").string(), other = (dir_ / "other.txt").string();
  // Z (0x5a) before a (0x61): bytewise, not by locale; "missing.cif" is kept for its error line.
  const std::vector<SurveyPath> files =
      collectSurveyFiles({other, d, d + "/sub/c.cif", (dir_ / "missing.cif").string()});
  EXPECT_EQ(pathsOf(files), (std::vector<std::string>{d + "/Z.cif", d + "/a.CIF", d + "/b.cif",
                                                      d + "/sub/c.cif", d + "/sub/deeper/e.cif",
                                                      (dir_ / "missing.cif").string(), other}));
  for (const SurveyPath& f : files) EXPECT_TRUE(f.failure.empty()) << f.path;
  // The same list whatever the order of the arguments.
  EXPECT_EQ(pathsOf(collectSurveyFiles({(dir_ / "missing.cif").string(), d + "/sub/c.cif", d, other})),
            pathsOf(files));
}

TEST_F(SurveyFiles, AFileUnderTwoSpellingsOrBehindALinkIsOneFile) {
  test::writeText(dir_ / "cifs/a.cif", "x");
  test::writeText(dir_ / "cifs/sub/b.cif", "x");
  fs::create_directory_symlink("sub", dir_ / "cifs/again");    // followed: the same b.cif
  fs::create_directory_symlink("..", dir_ / "cifs/sub/up");     // back up: not walked again
  fs::create_symlink("a.cif", dir_ / "cifs/link.cif");
  const std::string cifs = (dir_ / "cifs").string();
  const std::string relative = fs::relative(dir_ / "cifs", fs::current_path()).string() + "/";
  const std::vector<SurveyPath> files = collectSurveyFiles({relative, cifs});
  // The bytewise first spelling of each file stays, with the file's resolved path.
  std::set<std::string> identities;
  for (const SurveyPath& f : files) identities.insert(f.identity);
  EXPECT_EQ(files.size(), 2u) << testing::PrintToString(pathsOf(files));
  EXPECT_EQ(identities, (std::set<std::string>{fs::canonical(dir_ / "cifs/a.cif").string(),
                                               fs::canonical(dir_ / "cifs/sub/b.cif").string()}));
}

TEST_F(SurveyFiles, EveryPathThatCannotBeReadIsListedAndTheReaderSaysWhy) {
  test::writeText(dir_ / "d/good.cif", "data_x\n");
  ASSERT_EQ(mkfifo((dir_ / "d/pipe.cif").c_str(), 0600), 0);
  fs::create_symlink("nowhere.cif", dir_ / "d/broken.cif");
  fs::create_symlink("no/such/directory", dir_ / "d/gone");  // any name: it may have been one
  fs::create_symlink("/dev/null", dir_ / "d/device.cif");
  fs::create_symlink("loop.cif", dir_ / "d/loop.cif");
  const std::string d = (dir_ / "d").string();
  const struct Case {
    const char* name;
    const char* why;  // empty: read
  } cases[] = {{"broken.cif", "a broken symbolic link: No such file or directory"},
               {"device.cif", "not a regular file: a character device"},
               {"gone", "a broken symbolic link: No such file or directory"},
               {"good.cif", ""},
               {"loop.cif", "a broken symbolic link: Too many levels of symbolic links"},
               {"pipe.cif", "not a regular file: a FIFO"}};
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(d + "/" + c.name);
  EXPECT_EQ(pathsOf(collectSurveyFiles({d})), expected);
  for (const Case& c : cases) {
    const auto read = readStructureFile(d + "/" + c.name);  // a FIFO would block: it is not opened
    const auto* failure = std::get_if<ReadFailure>(&read);
    EXPECT_EQ(failure ? failure->message : "", c.why) << c.name;
    if (failure) {
      EXPECT_FALSE(failure->transient) << c.name;
    }
  }
  const auto missing = readStructureFile(d + "/missing.cif");
  EXPECT_EQ(std::get<ReadFailure>(missing).message, "cannot open the file: No such file or directory");
}

TEST(SurveyShards, ShardsOfNTogetherHoldEveryFileOnceInTurn) {
  std::vector<SurveyPath> files;
  for (int i = 0; i < 11; ++i) files.push_back({"f" + std::to_string(100 + i), "", "", false});
  EXPECT_EQ(pathsOf(shardOf(files, 1, 3)), (std::vector<std::string>{"f100", "f103", "f106", "f109"}));
  EXPECT_EQ(pathsOf(shardOf(files, 3, 3)), (std::vector<std::string>{"f102", "f105", "f108"}));
  EXPECT_EQ(pathsOf(shardOf(files, 1, 1)), pathsOf(files));
  EXPECT_TRUE(shardOf(files, 12, 12).empty());
  for (int n : {1, 2, 3, 5, 11, 20}) {
    std::multiset<std::string> all;
    for (int k = 1; k <= n; ++k)
      for (const SurveyPath& f : shardOf(files, k, n)) all.insert(f.path);
    const std::vector<std::string> paths = pathsOf(files);
    EXPECT_EQ(all, std::multiset<std::string>(paths.begin(), paths.end())) << n;
  }
}

}  // namespace
}  // namespace dravo::survey
