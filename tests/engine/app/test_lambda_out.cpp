// LAMBDA.OUT as the command line writes it: the steps rendered into the file, and the failures
// that stop a run (a file that cannot be created or written), each named in one line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/lambda_out.h"
#include "output/report.h"

namespace dravo::cli {
namespace {

namespace fs = std::filesystem;

RegionStep step(int n) {
  RegionStep s;
  s.n = n;
  s.q = 1;
  s.eti = 7.f;
  TwinPair p;
  p.planeP = p.plane = {0, 3, 1};
  p.directionP = p.direction = {0, 2, 1};
  p.n = p.twinIndex = 7;
  p.obliquity = 0.3981f;
  s.pairs = {p};
  return s;
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LambdaOut, TheFileHoldsTheStepsItWasGiven) {
  std::string pattern = (fs::temp_directory_path() / "dravo-lambda-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  LambdaOut file((dir / "LAMBDA.OUT").string());
  ASSERT_TRUE(file.create());
  ASSERT_TRUE(file.write(step(4)));
  ASSERT_TRUE(file.write(step(5)));
  EXPECT_EQ(readAll(dir / "LAMBDA.OUT"), lambdaText({step(4), step(5)}));
  ASSERT_TRUE(file.replace({step(9)}));  // the file of an earlier element never stays
  EXPECT_EQ(readAll(dir / "LAMBDA.OUT"), lambdaText({step(9)}));
  ASSERT_TRUE(file.replace({}));
  EXPECT_EQ(readAll(dir / "LAMBDA.OUT"), "");
  fs::remove_all(dir);
}

TEST(LambdaOut, FailuresAreNamedOnOneLine) {
  LambdaOut missing("/nonexistent-dir-of-dravo/LAMBDA.OUT");
  EXPECT_FALSE(missing.create());
  EXPECT_EQ(missing.why().rfind("cannot create /nonexistent-dir-of-dravo/LAMBDA.OUT: ", 0), 0u);
  EXPECT_EQ(missing.why().find('\n'), std::string::npos);
  // A device (or a link, a directory) is not written into: the file is the run's own.
  if (std::ifstream("/dev/full").good()) {
    LambdaOut full("/dev/full");
    EXPECT_FALSE(full.create());
    EXPECT_EQ(full.why().rfind("LAMBDA.OUT is a device: ", 0), 0u) << full.why();
  }
}

}  // namespace
}  // namespace dravo::cli
