// Scratch files and the gfortran reference programs the differential tests run.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace dravo::testing {

// A directory of its own under the system's temporary directory, removed with its content.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag)
      : dir_(std::filesystem::temp_directory_path() /
             ("dravo-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream f(path(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path dir_;
};

// Runs `program <input> <output>` on `input` written to the scratch directory and returns what
// the program wrote; fails the test when it does not end normally.
inline std::string runReference(const std::string& program, const ScratchDir& dir,
                                const std::string& input) {
  dir.write("reference.in", input);
  const std::string cmd =
      "'" + program + "' '" + dir.path("reference.in") + "' '" + dir.path("reference.out") + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return dir.read("reference.out");
}

}  // namespace dravo::testing
