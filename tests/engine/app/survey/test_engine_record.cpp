// The survey's records analysed in this process: the INPUT.IN text of a record reads back to
// the very record; the record of a block, its elements explored on any threads in any order,
// is the record of OUTPUT.json that the engine program writes for that INPUT.IN (the program
// run in a scratch directory), its text as Json writes it and its digest what the line's
// summary reads; and a survey needs no temporary directory and leaves nothing when killed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/survey/engine_record.h"
#include "app/survey/survey_command.h"
#include "app/survey/survey_lines.h"
#include "app/survey/survey_services.h"
#include "stand_ins.h"
#include "survey_runner_e2e.h"

extern char** environ;

namespace dravo::survey {
namespace {

namespace fs = std::filesystem;

const std::string kData = DRAVO_SOURCE_DIR "/tests/engine/cif/data/";

TEST(SurveyEngineInput, TheRecordReadsBackBitForBit) {
  InputRecord r;
  r.igroup = 29;
  r.latt = 3;
  r.ikind = 1;
  r.a = 5.0356f;
  r.b = 5.0356f;
  r.c = 13.7489f;
  r.alpha = 90.f;
  r.beta = 90.f;
  r.gamma = 120.f;
  const int idx[6] = {-2, 2, -1, 0, 3, -3};
  std::memcpy(r.idx, idx, sizeof idx);
  r.nmax = 12;
  r.omega1 = 0.1f;
  r.omega2 = 6.f;
  r.tollin = 1e-7f;
  std::istringstream text(inputText("Calcite", r));
  InputReader reader(text);
  std::string title;
  InputRecord back;
  ASSERT_TRUE(reader.readTitle(title));
  EXPECT_EQ(title, "Calcite" + std::string(73, ' '));
  ASSERT_TRUE(reader.readRecord(back));
  const int ints[][2] = {{back.igroup, r.igroup}, {back.latt, r.latt}, {back.ikind, r.ikind},
                         {back.nmax, r.nmax}};
  for (const auto& pair : ints) EXPECT_EQ(pair[0], pair[1]);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(back.idx[k], r.idx[k]);
  const float reals[][2] = {{back.a, r.a},         {back.b, r.b},           {back.c, r.c},
                            {back.alpha, r.alpha}, {back.beta, r.beta},     {back.gamma, r.gamma},
                            {back.omega1, r.omega1}, {back.omega2, r.omega2}, {back.tollin, r.tollin}};
  for (const auto& pair : reals) EXPECT_EQ(std::memcmp(&pair[0], &pair[1], sizeof(float)), 0);
  EXPECT_FALSE(reader.readRecord(back));
}

// The record analysed in this process: its tasks run by `threads` threads, each taking the
// tasks from the last one down, so that they end in an order a serial loop never has.
RecordJson analysedHere(const std::string& title, const InputRecord& record, int threads) {
  const std::unique_ptr<RecordTasks> tasks = engineRecord(title, record);
  std::atomic<std::size_t> left{tasks->count()};
  std::vector<std::thread> pool;
  for (int w = 0; w < threads; ++w)
    pool.emplace_back([&] {
      for (std::size_t t = left.load(); t > 0;)
        if (left.compare_exchange_weak(t, t - 1)) {
          tasks->run(t - 1);
          t = left.load();
        }
    });
  for (std::thread& t : pool) t.join();
  return tasks->result();
}

// The record of the engine program's OUTPUT.json for the INPUT.IN of `record`.
Json programRecord(const std::string& title, const InputRecord& record) {
  int status = -1;
  const Json run = Json::parse(test::resultsOfSingleRun(inputText(title, record), status),
                               nullptr, false);
  if (!run.is_object() || run["records"].size() != 1) return Json();
  return run["records"][0];
}

void expectTheProgramsRecord(const std::string& title, const InputRecord& record, int threads,
                             const std::string& what) {
  const RecordJson here = analysedHere(title, record, threads);
  const Json parsed = Json::parse(here.text, nullptr, false);
  EXPECT_EQ(parsed, programRecord(title, record)) << what;
  EXPECT_EQ(here.text, parsed.dump(-1, ' ', false, Json::error_handler_t::replace)) << what;
  // The summary of a line reads the same of the digest as of the whole record.
  EXPECT_EQ(bestPairs(Json::array({here.digest})), bestPairs(Json::array({parsed}))) << what;
  EXPECT_EQ(recordFailed(here.digest), recordFailed(parsed)) << what;
}

TEST(SurveyEngineRecord, TheRecordOfABlockIsTheProgramsRecord) {
  // Crystals of several families and lattices, a file with two structures among them.
  const SurveyServices services = engineServices();
  SurveyOptions options;  // the survey's defaults: -2..2, NMAX 12, 0..6 degrees, 0.5 A
  std::size_t blocks = 0;
  for (const char* file : {"quartz_p3221.cif", "calcite_r-3c_rhombohedral.cif",
                           "albite_c-1_operations.cif", "two_structures.cif",
                           "orthoclase_b112m.cif"}) {
    for (const BlockImport& b : services.importFile(kData + file, options)) {
      ASSERT_TRUE(b.crystal) << file << ": " << b.error;
      ++blocks;
      for (const bool axes : {false, true})
        expectTheProgramsRecord(b.crystal->title, surveyRecord(b.crystal->record, options, axes),
                                axes ? 3 : 1, std::string(file) + (axes ? " axes" : " planes"));
    }
  }
  EXPECT_EQ(blocks, 6u);
}

TEST(SurveyEngineRecord, ARefusedRecordIsTheProgramsRecordWithNoTask) {
  InputRecord cubic;  // m-3m with a cell that is not cubic: error 5
  cubic.igroup = PointGroupSetting::fromSymbol("m-3m")->code;
  cubic.latt = 1;
  cubic.a = 5.f;
  cubic.b = 5.5f;
  cubic.c = 5.f;
  cubic.alpha = cubic.beta = cubic.gamma = 90.f;
  InputRecord cellless = cubic;  // a length that is no number: error 7, its text in the message
  cellless.igroup = 1;
  cellless.a = std::nanf("");
  for (InputRecord record : {cubic, cellless}) {
    record.idx[1] = record.idx[3] = record.idx[5] = 1;
    record.nmax = 12;
    record.omega2 = 6.f;
    record.tollin = 0.5f;
    EXPECT_EQ(engineRecord("Refused", record)->count(), 0u);
    expectTheProgramsRecord("Refused", record, 1, "group " + std::to_string(record.igroup));
    EXPECT_TRUE(recordFailed(analysedHere("Refused", record, 1).digest));
  }
}

// The survey's default capacity, 2, holds ordinary structures that the engine's 1 stops: the
// planes of illite (more than 500 candidates in region 11).
TEST(SurveyInProcess, TheDefaultCapacityHoldsWhatOneStops) {
  const std::string illite = DRAVO_SOURCE_DIR "/tests/engine/app/survey/data/illite_c2m.cif";
  std::ostringstream lines, messages;
  EXPECT_EQ(runSurveyCommand({illite}, engineServices(), lines, messages), 0) << lines.str();
  const Json line = Json::parse(lines.str());
  for (const Json& record : line["records"])
    EXPECT_TRUE(record["error"].is_null()) << record["error"];
  std::ostringstream stopped, also;
  EXPECT_EQ(runSurveyCommand({"--capacity", "1", illite}, engineServices(), stopped, also), 4);
  const Json planes = Json::parse(stopped.str())["records"][0];
  EXPECT_EQ(planes["error"]["number"], 2);
  EXPECT_NE(planes["error"]["message"].get<std::string>().find("rerun with --capacity 2 or more"),
            std::string::npos)
      << planes;
}

TEST(SurveyInProcess, AsOneCallTheLinesOfTheCommandLine) {
  SurveyOptions options;
  options.range = {0, 1, 0, 1, 0, 1};
  options.jobs = 3;
  options.paths = {kData + "two_structures.cif", kData + "broken", kData + "quartz_p3221.cif"};
  std::ostringstream command, messages;
  ASSERT_EQ(runSurveyCommand({"-j", "3", "--range", "0:1,0:1,0:1", options.paths[0],
                              options.paths[1], options.paths[2]},
                             engineServices(), command, messages),
            4);
  std::string lines;
  const SurveyTally all = surveyLines(options, [&](const std::string& line) {
    lines += line + "\n";
    return true;
  });
  EXPECT_EQ(lines, command.str());
  EXPECT_EQ(all.lines, static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')));
  EXPECT_GT(all.errorLines, 0u);  // the broken files
  // Stopped by the caller after two lines, or by an exception of its own.
  std::size_t taken = 0;
  const SurveyTally two = surveyLines(options, [&](const std::string&) { return ++taken < 2; });
  EXPECT_TRUE(two.outputFailed);
  EXPECT_EQ(two.lines, 1u);  // the second was refused
  EXPECT_EQ(taken, 2u);
  const WriteLine throwing = [](const std::string&) -> bool { throw std::range_error("stop"); };
  EXPECT_THROW(surveyLines(options, throwing), std::range_error);
}

// A fresh directory, removed at the end of the test.
struct ScratchDirectory {
  ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "dravo-engine-record-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~ScratchDirectory() { fs::remove_all(path); }
  fs::path path;
};

TEST(SurveyInProcess, NeedsNoTemporaryDirectory) {
  const char* before = std::getenv("TMPDIR");
  const std::string kept = before ? before : "";
  setenv("TMPDIR", "/nonexistent/dravo-survey-tmp", 1);
  std::ostringstream lines, messages;
  const int status = runSurveyCommand({"-j", "2", "--range", "0:1,0:1,0:1",
                                       kData + "quartz_p3221.cif", kData + "two_structures.cif"},
                                      engineServices(), lines, messages);
  if (before)
    setenv("TMPDIR", kept.c_str(), 1);
  else
    unsetenv("TMPDIR");
  const std::string text = lines.str();
  EXPECT_EQ(status, 0) << messages.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;  // three blocks
}

TEST(SurveyInProcess, AKilledSurveyLeavesOnlyItsLines) {
  // A survey long enough to be killed in the middle: killed once its first line is written.
  const ScratchDirectory work, tmp;
  const std::string out = (work.path / "lines.jsonl").string();
  std::string tmpdir = "TMPDIR=" + tmp.path.string();
  std::vector<std::string> args = {DRAVO_ENGINE_PATH, "survey", "-j", "2", "--range",
                                   "-4:4,-4:4,-4:4", "--nmax", "20", "--out", out, kData};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> env = {tmpdir.data()};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "TMPDIR=", 7) != 0) env.push_back(*e);
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Waits for the directory's changes (the output written) and for the child's end, and looks
  // for a line after each (five minutes only catch a survey that never writes one).
  const int changes = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(changes, 0);
  ASSERT_GE(inotify_add_watch(changes, work.path.c_str(), IN_CREATE | IN_MODIFY), 0);
  const int child = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  int status = 0;
  bool ended = false;
  while (test::readText(out).find('\n') == std::string::npos && !ended &&
         std::chrono::steady_clock::now() < giveUp) {
    pollfd events[2] = {{changes, POLLIN, 0}, {child, POLLIN, 0}};
    poll(events, child >= 0 ? 2 : 1, 60000);
    if (events[0].revents & POLLIN) {
      char drained[4096];
      [[maybe_unused]] const ssize_t n = read(changes, drained, sizeof drained);
    }
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  close(changes);
  if (child >= 0) close(child);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_FALSE(ended) << "the survey ended before it was killed";
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(work.path)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"lines.jsonl"});
  EXPECT_TRUE(fs::is_empty(tmp.path));
}

}  // namespace
}  // namespace dravo::survey
