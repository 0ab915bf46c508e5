// The survey on the ordered pool: a file is a group of tasks, its lead imports the file and
// plans the two records of every block, the tasks that follow explore those records' elements.
// A worker never waits for another task: the last task of a record to end makes the record's
// results, the last record of a block to end makes the block's line, so that the calling thread
// only writes lines (in file order, once a file's tasks have all ended) and reports progress.
#include "app/survey/survey_runner.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <utility>

#include "analysis/parallel/ordered_runner.h"
#include "app/survey/survey_lines.h"

namespace dravo::survey {

namespace {

bool holds(const std::set<LineKey>& done, const std::string& file,
           const std::optional<std::string>& block) {
  return done.count({file, block}) != 0;
}

std::string dumped(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A line ready to write, and whether it reports an error.
struct FinishedLine {
  std::string text;
  bool error = false;
};

// The text of a line: its members, then what every line ends with (`ending`: the "survey"
// member and the closing brace).
std::string lineText(const Json& members, const std::string& ending) {
  std::string text = dumped(members);
  text.pop_back();  // its closing brace
  return text.append(ending);
}

// A record explored whole, in one task, by an ExploreRecord.
class WholeRecord : public RecordTasks {
 public:
  WholeRecord(const ExploreRecord& explore, std::string title, const InputRecord& record)
      : explore_(explore), title_(std::move(title)), record_(record) {}
  std::size_t count() const override { return 1; }
  void run(std::size_t) override { result_ = explore_(title_, record_); }
  RecordJson result() override {
    std::string text = dumped(result_);
    return {std::move(text), std::move(result_)};
  }

 private:
  const ExploreRecord& explore_;
  std::string title_;
  InputRecord record_;
  Json result_;
};

// The place of a step of a block in the order a serial survey takes them: record by record,
// its planning (step 0), its tasks (1 .. count) and its result (count + 1).
using Step = std::pair<int, std::size_t>;

// One data block being explored: its records (planes, axes), the tasks of each not yet ended,
// and the first failure in the order of a serial survey, which its error line names.
struct BlockWork {
  std::string block;
  ImportedBlock crystal;
  std::size_t line = 0;  // its place among the lines of the file
  std::array<std::unique_ptr<RecordTasks>, 2> records;
  std::array<RecordJson, 2> results;
  std::array<std::atomic<std::size_t>, 2> tasksLeft{};
  std::atomic<int> recordsLeft{2};

  void fail(Step step, std::string message) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_ || step < failure_->first) failure_ = {step, std::move(message)};
  }
  bool failed(int record) {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_ && failure_->first.first <= record;
  }
  std::optional<std::string> failure() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_ ? std::optional<std::string>(failure_->second) : std::nullopt;
  }

 private:
  std::mutex mutex_;
  std::optional<std::pair<Step, std::string>> failure_;
};

// One file: its lines in block order (or its one error line), its blocks and the tasks that
// follow its lead, each a task of one record of one block.
struct FileWork {
  struct Task {
    BlockWork* block;
    int record;
    std::size_t t;
  };
  const SurveyPath* path;
  std::vector<FinishedLine> lines;
  std::vector<std::unique_ptr<BlockWork>> blocks;
  std::vector<Task> tasks;
  // An exception of no known kind: the file's lines give way to one error line.
  std::atomic<bool> internalFailure{false};
};

std::string failureText(const char* what, const std::exception& e) {
  return std::string(what) + ": " + e.what();
}

// Thrown by the sink when a line could not be written: the run stops there.
struct OutputFailed {};

// Thrown by the sink once the survey is asked to stop: no line after it is written (the
// records under way were cancelled).
struct SurveyStopped {};

class Survey : public parallel::GroupWork, public parallel::GroupSink {
 public:
  Survey(const std::vector<SurveyPath>& files, const SurveyOptions& options,
         const SurveyServices& services, const std::set<LineKey>& done, const WriteLine& write,
         std::ostream& progress, const StopRequest* stop)
      : files_(files), options_(options), services_(services), done_(done), write_(write),
        progress_(progress), stop_(stop), ending_(",\"survey\":" + dumped(lineIdentity(options)) + "}"),
        work_(files.size()), started_(Clock::now()), lastReport_(started_) {}

  const SurveyTally& tally() const { return tally_; }

  // ---- on the workers
  std::size_t lead(int, std::size_t g, parallel::Journal&) override {
    auto file = std::make_unique<FileWork>();
    file->path = &files_[g];
    try {
      if (!stopped()) plan(*file);
    } catch (...) {  // what the file's own error handling did not catch (out of memory, say)
      file = std::make_unique<FileWork>();
      file->path = &files_[g];
      file->lines = {failedLine(files_[g].path, std::nullopt, "internal failure")};
    }
    const std::size_t tasks = file->tasks.size();
    work_[g] = std::move(file);
    return tasks;
  }

  void follow(int, std::size_t g, std::size_t task, parallel::Journal&) override {
    FileWork& file = *work_[g];
    const FileWork::Task& at = file.tasks[task - 1];
    BlockWork& block = *at.block;
    if (stopped()) block.fail({at.record, at.t + 1}, "stopped");  // its line is never written
    if (!block.failed(at.record)) {
      try {
        block.records[at.record]->run(at.t);
      } catch (const std::exception& e) {
        block.fail({at.record, at.t + 1}, failureText("exploration failed", e));
      } catch (...) {
        file.internalFailure = true;
      }
    }
    if (block.tasksLeft[at.record].fetch_sub(1, std::memory_order_acq_rel) == 1)
      endRecord(file, block, at.record);
  }

  // ---- on the calling thread, in file order
  void apply(std::size_t, std::size_t, std::vector<parallel::Entry>&) override {}

  void end(std::size_t g, std::size_t task, bool) override {
    if (task < work_[g]->tasks.size()) return;  // not the file's last task
    const std::unique_ptr<FileWork> file = std::move(work_[g]);
    if (stopped()) throw SurveyStopped{};
    if (file->internalFailure)
      file->lines = {failedLine(files_[g].path, std::nullopt, "internal failure")};
    for (const FinishedLine& line : file->lines) {
      if (!write_(line.text)) throw OutputFailed{};
      ++tally_.lines;
      if (line.error) ++tally_.errorLines;
    }
    report(g + 1);
  }

 private:
  using Clock = std::chrono::steady_clock;

  bool stopped() const { return stop_ != nullptr && stop_->load() != 0; }

  FinishedLine failedLine(const std::string& path, const std::optional<std::string>& block,
                          const std::string& message, bool transient = false) const {
    return {lineText(errorLine(path, block, message, transient), ending_), true};
  }

  // The lead's part: the file imported, every block's line or records planned.
  void plan(FileWork& file) {
    const std::string& path = file.path->path;
    const std::string& identity = file.path->identity;
    if (holds(done_, identity, std::nullopt)) return;
    if (!file.path->failure.empty()) {  // a directory that could not be read
      file.lines = {failedLine(path, std::nullopt, file.path->failure, file.path->transient)};
      return;
    }
    std::vector<BlockImport> blocks;
    try {
      blocks = services_.importFile(path, options_);
    } catch (const std::bad_alloc&) {  // not the file's fault: tried again by a resume
      file.lines = {failedLine(path, std::nullopt, "import failed: out of memory", true)};
      return;
    } catch (const std::exception& e) {
      file.lines = {failedLine(path, std::nullopt, failureText("import failed", e))};
      return;
    } catch (...) {
      file.lines = {failedLine(path, std::nullopt, "import failed")};
      return;
    }
    if (blocks.empty()) {
      file.lines = {failedLine(path, std::nullopt, "no data block in the file")};
      return;
    }
    // A (file, block) pair names one line: a file with two blocks of one name has none of its
    // own.
    std::set<std::optional<std::string>> names;
    for (const BlockImport& b : blocks) {
      if (!names.insert(b.block).second) {
        file.lines = {failedLine(path, std::nullopt,
                                 "two data blocks are named " + b.block.value_or("(none)"))};
        return;
      }
    }
    for (BlockImport& b : blocks) {
      if (holds(done_, identity, b.block)) continue;
      if (!b.block || !b.crystal) {
        file.lines.push_back(failedLine(path, b.block, b.error, b.transient));
        continue;
      }
      auto block = std::make_unique<BlockWork>();
      block->block = *b.block;
      block->crystal = std::move(*b.crystal);
      block->line = file.lines.size();
      file.lines.emplace_back();  // made by the block's last task
      file.blocks.push_back(std::move(block));
    }
    // Planned once the lines stand, so that no task can meet a line being added.
    for (const std::unique_ptr<BlockWork>& block : file.blocks) planBlock(file, *block);
  }

  void planBlock(FileWork& file, BlockWork& block) {
    std::array<std::size_t, 2> counts{};
    for (int r = 0; r < 2; ++r) {
      try {
        const InputRecord record = surveyRecord(block.crystal.record, options_, r == 1);
        block.records[r] = services_.planRecord
                               ? services_.planRecord(block.crystal.title, record,
                                                      options_.capacity, options_.records)
                               : std::make_unique<WholeRecord>(services_.exploreRecord,
                                                               block.crystal.title, record);
        counts[r] = block.records[r]->count();
      } catch (const std::exception& e) {
        block.fail({r, 0}, failureText("exploration failed", e));
      }
      block.tasksLeft[r] = counts[r];
      for (std::size_t t = 0; t < counts[r]; ++t) file.tasks.push_back({&block, r, t});
    }
    for (int r = 0; r < 2; ++r)
      if (counts[r] == 0) endRecord(file, block, r);
  }

  // The last task of a record has ended: its results; the block's line after its last record.
  void endRecord(FileWork& file, BlockWork& block, int r) {
    if (!block.failed(r) && block.records[r]) {
      try {
        block.results[r] = block.records[r]->result();
      } catch (const std::exception& e) {
        block.fail({r, block.records[r]->count() + 1}, failureText("exploration failed", e));
      } catch (...) {
        file.internalFailure = true;
      }
    }
    block.records[r].reset();  // what it held of its elements
    if (block.recordsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) endBlock(file, block);
  }

  void endBlock(FileWork& file, BlockWork& block) {
    const std::string& path = file.path->path;
    FinishedLine& line = file.lines[block.line];
    try {
      if (const std::optional<std::string> failure = block.failure()) {
        line = failedLine(path, block.block, *failure);
      } else {
        line = resultLine(path, block);
      }
    } catch (const std::exception& e) {
      line = failedLine(path, block.block, failureText("exploration failed", e));
    }
  }

  // {"file", "block", "title", "input", "records", "best", "survey"}: the records in their
  // compact form, or with --records put in whole as they are written (the text of a record is
  // the larger part of such a line; it is not parsed again).
  FinishedLine resultLine(const std::string& path, BlockWork& block) const {
    Json head = Json::object();
    head["file"] = path;
    head["block"] = block.block;
    head["title"] = block.crystal.title;
    head["input"] = lineInput(block.crystal, options_);
    const std::array<RecordJson, 2>& records = block.results;
    const Json digests = Json::array({records[0].digest, records[1].digest});
    FinishedLine line;
    line.error = recordFailed(records[0].digest) || recordFailed(records[1].digest);
    if (!options_.records) {
      head["records"] = {compactRecord(digests[0], 0), compactRecord(digests[1], 1)};
      head["best"] = bestPairs(digests);
      line.text = lineText(head, ending_);
      block.results = {};
      return line;
    }
    const std::string best = dumped(bestPairs(digests));
    std::string& text = line.text;
    text = dumped(head);
    text.pop_back();  // its closing brace
    text.reserve(text.size() + records[0].text.size() + records[1].text.size() + best.size() +
                 ending_.size() + 24);
    text.append(",\"records\":[").append(records[0].text).append(",").append(records[1].text);
    text.append("],\"best\":").append(best).append(ending_);
    block.results = {};
    return line;
  }

  void report(std::size_t filesDone) {
    const auto now = Clock::now();
    if (filesDone != files_.size() && now - lastReport_ < std::chrono::seconds(1)) return;
    const double seconds = std::chrono::duration<double>(now - started_).count();
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f", seconds > 0 ? filesDone / seconds : 0.0);
    progress_ << "survey: " << filesDone << " of " << files_.size() << " files done, " << rate
              << " files/s\n" << std::flush;
    lastReport_ = now;
  }

  const std::vector<SurveyPath>& files_;
  const SurveyOptions& options_;
  const SurveyServices& services_;
  const std::set<LineKey>& done_;
  const WriteLine& write_;
  std::ostream& progress_;
  const StopRequest* stop_;
  const std::string ending_;  // of every line: its "survey" member and closing brace
  // The files being surveyed: each made by its lead, then met by its tasks and, once they have
  // all ended, taken by the calling thread.
  std::vector<std::unique_ptr<FileWork>> work_;
  SurveyTally tally_;
  const Clock::time_point started_;
  Clock::time_point lastReport_;
};

}  // namespace

SurveyTally exploreFiles(const std::vector<SurveyPath>& files, const SurveyOptions& options,
                         const SurveyServices& services, const std::set<LineKey>& done,
                         int workers, const WriteLine& write, std::ostream& progress,
                         const StopRequest* stop) {
  Survey survey(files, options, services, done, write, progress, stop);
  workers = std::max(workers, 1);
  // At most four files a worker past the file being written, and thirty-two tasks a worker
  // started in the files after it: finished files waiting for an earlier one stay few. A
  // file's lines are written once all its tasks have ended: the calling thread wakes once a
  // file.
  const std::size_t perWorker = static_cast<std::size_t>(workers);
  const parallel::Window window{4 * perWorker, 32 * perWorker};
  try {
    parallel::runGroups(files.size(), workers, window, survey, survey, parallel::Applied::ByGroup);
  } catch (const OutputFailed&) {
    SurveyTally tally = survey.tally();
    tally.outputFailed = true;
    return tally;
  } catch (const SurveyStopped&) {
    SurveyTally tally = survey.tally();
    tally.stopped = true;
    return tally;
  }
  return survey.tally();
}

}  // namespace dravo::survey
