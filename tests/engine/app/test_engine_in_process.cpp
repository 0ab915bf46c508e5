// The engine run inside a test process: what a program that links it (a front end that sets a
// decimal-comma locale, as Qt does) must still get, and the failures the run driver catches.
// The runs use a directory of their own; the process's working directory is never changed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "analysis/stages.h"
#include "app/run.h"

namespace dravo {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh directory holding INPUT.IN, removed at the end.
class ScratchRun {
 public:
  explicit ScratchRun(const std::string& input) {
    std::string pattern = (fs::temp_directory_path() / "dravo-inproc-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    std::ofstream(dir_ / "INPUT.IN", std::ios::binary) << input;
  }
  ~ScratchRun() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string file(const char* name) const { return readAll(dir_ / name); }
  // The run's options: its files in this directory.
  RunOptions options() const {
    RunOptions o;
    o.directory = dir_.string();
    return o;
  }

 private:
  fs::path dir_;
};

struct Outcome {
  int status = -1;
  std::string console, errors, report, lambda;
};

Outcome runIn(const std::string& input) {
  const ScratchRun scratch(input);
  std::ostringstream console, errors;
  Outcome o;
  o.status = runEngine(console, errors, scratch.options());
  o.console = console.str();
  o.errors = errors.str();
  o.report = scratch.file("OUTPUT.OUT");
  o.lambda = scratch.file("LAMBDA.OUT");
  return o;
}

// The process locale of a program linking the engine: C and C++ locales both set, as Qt sets
// them; restored to "C" afterwards.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
    for (const char* name : names)
      if (std::setlocale(LC_ALL, name) != nullptr) {
        name_ = name;
        break;
      }
    if (!name_.empty()) std::locale::global(std::locale(name_));
  }
  ~DecimalCommaLocale() {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
  bool active() const { return !name_.empty(); }

 private:
  std::string name_;
};

// Byte-identical report, console and LAMBDA.OUT under a decimal-comma locale: the numbers are
// written (Fw.d) and read (INPUT.IN, the fields of LAMBDA.OUT) without the locale.
TEST(EngineInProcess, DecimalCommaLocaleChangesNoByte) {
  for (const char* example : {"/examples/chrysoberyl/INPUT.IN",
                              "/tests/data/reference/staurolite-231/INPUT.IN"}) {
    SCOPED_TRACE(example);
    const std::string input = readAll(std::string(DRAVO_SOURCE_DIR) + example);
    ASSERT_FALSE(input.empty());
    const Outcome plain = runIn(input);
    ASSERT_EQ(plain.status, 0) << plain.errors;
    Outcome comma;
    {
      const DecimalCommaLocale locale;
      ASSERT_TRUE(locale.active())
          << "no de_DE locale: scripts/install-deps.sh generates de_DE.UTF-8";
      ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
      comma = runIn(input);
    }
    EXPECT_EQ(comma.status, 0) << comma.errors;
    EXPECT_EQ(comma.errors, "");
    EXPECT_EQ(comma.report, plain.report);
    EXPECT_EQ(comma.console, plain.console);
    EXPECT_EQ(comma.lambda, plain.lambda);
  }
}

// A stream whose every write throws, as a broken pipe with exceptions enabled would.
class ThrowingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { throw std::runtime_error("the console is gone"); }
  std::streamsize xsputn(const char*, std::streamsize) override {
    throw std::runtime_error("the console is gone");
  }
};

// An exception from inside the run (here from the console) ends with a message and exit
// status 1, never with std::terminate.
TEST(EngineInProcess, AnExceptionInsideTheRunIsAFailureWithAMessage) {
  const ScratchRun scratch("t\n16 1 0 5.476 5.476 4.427 90. 90. 90. 0 0 3 3 1 1 20 0. 6 0.5\n");
  ThrowingBuffer buffer;
  std::ostream console(&buffer);
  console.exceptions(std::ios::badbit);
  std::ostringstream errors;
  int status = -1;
  EXPECT_NO_THROW(status = runEngine(console, errors, scratch.options()));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(errors.str(), "dravolimetry: internal failure: the console is gone\n");
}

}  // namespace
}  // namespace dravo
