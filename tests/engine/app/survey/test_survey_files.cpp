// The survey's files: discovery under directories, the bytewise order, and shards that cover
// the set exactly once.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/survey/survey_files.h"
#include "stand_ins.h"

namespace dravo::survey {
namespace {

namespace fs = std::filesystem;

class SurveyFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dravo-survey-files-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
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
  const std::vector<std::string> files =
      collectSurveyFiles({other, d, d + "/sub/c.cif", (dir_ / "missing.cif").string()});
  EXPECT_EQ(files, (std::vector<std::string>{d + "/Z.cif", d + "/a.CIF", d + "/b.cif",
                                             d + "/sub/c.cif", d + "/sub/deeper/e.cif",
                                             (dir_ / "missing.cif").string(), other}));
  // The same list whatever the order of the arguments.
  EXPECT_EQ(collectSurveyFiles({(dir_ / "missing.cif").string(), d + "/sub/c.cif", d, other}),
            files);
}

TEST(SurveyShards, ShardsOfNTogetherHoldEveryFileOnceInTurn) {
  std::vector<std::string> files;
  for (int i = 0; i < 11; ++i) files.push_back("f" + std::to_string(100 + i));
  EXPECT_EQ(shardOf(files, 1, 3), (std::vector<std::string>{"f100", "f103", "f106", "f109"}));
  EXPECT_EQ(shardOf(files, 3, 3), (std::vector<std::string>{"f102", "f105", "f108"}));
  EXPECT_EQ(shardOf(files, 1, 1), files);
  EXPECT_TRUE(shardOf(files, 12, 12).empty());
  for (int n : {1, 2, 3, 5, 11, 20}) {
    std::multiset<std::string> all;
    for (int k = 1; k <= n; ++k)
      for (const std::string& f : shardOf(files, k, n)) all.insert(f);
    EXPECT_EQ(all, std::multiset<std::string>(files.begin(), files.end())) << n;
  }
}

}  // namespace
}  // namespace dravo::survey
