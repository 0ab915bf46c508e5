// The run of the command line: INPUT.IN of the working directory read record by record, each
// record analysed in memory (analyse()) and its texts written as its elements come, OUTPUT.OUT,
// OUTPUT.json and LAMBDA.OUT beside it, the progress on the console and standard error, and
// the exit status.
#include "app/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <locale>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "dravolimetry/analysis.h"
#include "app/block_console.h"
#include "app/lambda_out.h"
#include "app/run_files.h"
#include "analysis/parallel/return_bins.h"
#include "output/twin_cif.h"
#include "analysis/stages.h"
#include "output/report.h"
#include "output/twin_laws.h"

namespace dravo {

namespace {

enum class RecordEnd { Next, Listing, Refused };

constexpr const char* OUT_OF_MEMORY =
    "the memory ran out: the run stopped (a smaller range of indices or NMAX needs less)";

// What the run writes to besides the console and the report.
struct RunSinks {
  RunWriter& writer;
  cli::BlockConsole& console;  // the writer's console
  std::ostream& errors;
  bool progress;                          // progress lines on `errors`
  std::vector<TwinLawElement>* twinLaws;  // the elements of the twin-law CIF, or null
  int threads = 1;                        // threads exploring the elements of a record
  int capacity = 1;                       // the search capacity
  int record = 0;                         // the record being processed, from 1
  bool completed = false;                 // every record was processed
  cli::LambdaOut lambda;
};

// A failure that ends the run with `exitStatus`, after `message` (if any) on standard error.
struct RunStop {
  int exitStatus;
  std::string message;
};

// The one way a numbered error ends a run (errors 2 to 9; error 1 has no report to write to):
// its texts (refusalText), its line in OUTPUT.json and the detail line on standard error.
// Returns the exit status of the error.
int refuse(int error, const std::string& detail, RunSinks& sinks, bool unreadable = false) {
  sinks.writer.refusal(error, detail, unreadable);
  sinks.errors << "dravolimetry: " << detail << '\n';
  return exit_status::ofError(error);
}

// The channels of the texts an element relays while it is explored.
enum Channel : int { CONSOLE, ERRORS };

// An element explored and rendered by the thread that explored it, waiting for its turn.
struct FinishedElement {
  RenderedElement text;                   // console and report text, OUTPUT.json entry
  std::string endLine;                    // its progress line at the end ("" for none)
  std::optional<TwinLawElement> twinLaw;  // its twin laws, when the run writes them
  bool explored = false;                  // it reached the region loop
  bool live = false;                      // its steps went to LAMBDA.OUT as they came
  int worker = 0;                         // the thread that explored it
};

// The element loop of one record: what each element says (the console banner of every region,
// with --progress a progress line per element start, region and element end), its report, its
// entry in OUTPUT.json and its twin laws, rendered on the thread that explored it and written
// here in element order. The first element explored writes its steps to LAMBDA.OUT as they are
// recorded; at the end the file is left holding the steps of the last.
class RecordRun : public Observer, public ElementSink {
 public:
  RecordRun(const RunParams& run, RunSinks& sinks)
      : run_(run), sinks_(sinks), renderers_(workers(sinks)), spent_(workers(sinks)),
        spentSteps_(workers(sinks)) {}

  // ---- on the thread exploring the element
  bool elementStarted(const ElementProgress& p) override {
    if (sinks_.progress) p.relay->post(ERRORS, progress(p, p.done, std::nullopt));
    if (p.done != 0) return true;
    return live(sinks_.lambda.create());
  }
  bool regionStarted(const ElementProgress& p, int region) override {
    std::string banner = renderer(p.worker).regionBanner(run_, p.element, region);
    std::string line = progress(p, p.done, region);
    p.relay->post(CONSOLE, std::move(banner), line.empty());
    if (!line.empty()) p.relay->post(ERRORS, std::move(line));
    return true;
  }
  bool stepRecorded(const ElementProgress& p, const RegionStep& step, bool restart) override {
    if (p.done != 0) return true;
    if (restart && !sinks_.lambda.create()) return live(false);
    return live(sinks_.lambda.write(step));
  }
  void finished(const ElementProgress& p, const ElementResult& r) override {
    spent_.drop(p.worker);
    spentSteps_.drop(p.worker);
    FinishedElement f;
    f.worker = p.worker;
    f.text = renderer(p.worker).render(run_, r);
    f.explored = r.task.skipped == SkipReason::None;
    f.live = f.explored && p.done == 0;
    if (f.explored && !r.error && !r.cancelled) f.endLine = progress(p, p.done + 1, std::nullopt);
    if (sinks_.twinLaws && !r.reported.empty())
      f.twinLaw = twinLawElementOf(sinks_.record, run_, r);
    stripes_[p.index % STRIPES].put(p.index, std::move(f));
  }

  // ---- on the run's thread, in element order
  void begin(const RecordResult& record) override { sinks_.writer.recordHead(run_, *record.cell); }
  void relayed(std::size_t, int channel, std::string&& text) override {
    if (channel == CONSOLE)
      sinks_.console.put(text);  // copied: the text goes back to its worker with its entry
    else
      sinks_.errors << text << std::flush;
  }
  void take(std::size_t k, ElementResult&& r) override {
    FinishedElement f = stripes_[k % STRIPES].take(k);
    if (!f.endLine.empty()) sinks_.errors << f.endLine << std::flush;
    sinks_.writer.element(f.text);
    if (sinks_.twinLaws && f.twinLaw) sinks_.twinLaws->push_back(std::move(*f.twinLaw));
    if (f.explored) {
      if (haveLast_) spentSteps_.giveBack(lastWorker_, std::move(lastSteps_));
      lastSteps_ = std::move(r.steps);
      lastWorker_ = f.worker;
      // The file already holds the steps of the first element, unless it failed after them.
      lastWritten_ = f.live && !r.error;
      haveLast_ = true;
    }
    // Freed by the worker that made the texts: this thread, which writes every element, has
    // better to do.
    spent_.giveBack(f.worker, std::move(f));
  }

  // The file failure that cancelled the analysis.
  const std::string& liveFailure() const { return liveFailure_; }
  // LAMBDA.OUT left holding the steps of the last element explored; false with the reason.
  bool leaveLambdaFile(std::string& why) {
    if (!haveLast_ || lastWritten_) return true;
    if (sinks_.lambda.replace(lastSteps_)) return true;
    why = sinks_.lambda.why();
    return false;
  }

 private:
  bool live(bool written) {
    if (!written) liveFailure_ = sinks_.lambda.why();  // only the first element writes
    return written;
  }
  std::string progress(const ElementProgress& p, int done, std::optional<int> region) const {
    if (!sinks_.progress) return {};
    return progressLine(sinks_.record, done, p.total, p.element, region);
  }
  static std::size_t workers(const RunSinks& sinks) {
    return static_cast<std::size_t>(std::max(sinks.threads, 1));
  }
  // Made by its worker on first use; no two workers share one.
  ElementRenderer& renderer(int worker) {
    std::unique_ptr<ElementRenderer>& r = renderers_[static_cast<std::size_t>(worker)];
    if (!r) r = std::make_unique<ElementRenderer>();
    return *r;
  }

  const RunParams& run_;
  RunSinks& sinks_;
  std::vector<std::unique_ptr<ElementRenderer>> renderers_;  // one per worker
  // Elements rendered and not yet taken, in stripes by index: the threads finishing elements
  // side by side, and this thread taking them, seldom meet on one lock.
  // A stripe holds few elements at a time: a list searched from its start (the nodes of a
  // tree, each made by another thread, were cache misses to walk through under the lock).
  class Stripe {
   public:
    void put(std::size_t k, FinishedElement&& f) {
      std::lock_guard<std::mutex> lock(mutex_);
      indices_.push_back(k);
      waiting_.push_back(std::move(f));
    }
    FinishedElement take(std::size_t k) {
      std::lock_guard<std::mutex> lock(mutex_);
      const std::size_t at = static_cast<std::size_t>(
          std::find(indices_.begin(), indices_.end(), k) - indices_.begin());
      FinishedElement f = std::move(waiting_.at(at));
      // The last takes its place: the order within a stripe does not matter.
      indices_[at] = indices_.back();
      if (at + 1 != waiting_.size()) waiting_[at] = std::move(waiting_.back());
      indices_.pop_back();
      waiting_.pop_back();
      return f;
    }

   private:
    std::mutex mutex_;
    std::vector<std::size_t> indices_;       // of the elements waiting
    std::vector<FinishedElement> waiting_;  // in the order of indices_
  };
  static constexpr std::size_t STRIPES = 64;
  std::array<Stripe, STRIPES> stripes_;
  // Taken and written, back to the worker that made them.
  parallel::ReturnBins<FinishedElement> spent_;
  parallel::ReturnBins<std::vector<RegionStep>> spentSteps_;
  std::string liveFailure_;
  std::vector<RegionStep> lastSteps_;  // of the last element explored
  int lastWorker_ = 0;                 // the thread that recorded them
  bool lastWritten_ = false;
  bool haveLast_ = false;
};

// One record: analysed, its texts written as its elements come, and how it ended.
RecordEnd processRecord(const std::string& title, const InputRecord& rec, RunSinks& sinks) {
  const Record record = recordOf(rec, title);
  const RunParams run = setUpRecord(record);  // fixed from here on
  sinks.writer.beginRecord(run);
  RecordRun elements(run, sinks);
  AnalysisOptions options;
  options.threads = sinks.threads;
  options.capacity = sinks.capacity;
  options.observer = &elements;
  options.sink = &elements;
  const RecordResult result = analyse(record, options);

  if (result.listing) {  // the table listing, whatever the other values are
    sinks.writer.tableListing();
    return RecordEnd::Listing;
  }
  if (result.error && !result.cell) {  // a check failed
    refuse(result.error->number, recordMessage(sinks.record, *result.error), sinks);
    return RecordEnd::Refused;
  }
  if (result.cancelled) throw RunStop{exit_status::FAILURE, elements.liveFailure()};
  std::string why;
  if (result.error) {  // the exploration ended at an element
    const int status = refuse(result.error->number, recordMessage(sinks.record, *result.error), sinks);
    if (!elements.leaveLambdaFile(why)) throw RunStop{exit_status::FAILURE, why};
    throw RunStop{status, ""};
  }
  if (!elements.leaveLambdaFile(why)) throw RunStop{exit_status::FAILURE, why};
  return RecordEnd::Next;
}

// The records of INPUT.IN; returns the exit status (the report is closed by the caller).
int runRecords(std::istream& input, RunSinks& sinks) {
  std::ostream& errors = sinks.errors;
  try {
    InputReader reader(input);
    std::string title;
    const bool titled = reader.readTitle(title);
    sinks.writer.start(title);
    if (!titled) {
      errors << "dravolimetry: INPUT.IN is empty: it holds no title line\n";
      return exit_status::FAILURE;
    }
    InputRecord rec;
    for (;;) {
      const RecordRead got = reader.read(rec);
      if (got.kind == RecordRead::Kind::End) break;
      ++sinks.record;
      if (got.kind == RecordRead::Kind::Unreadable)
        return refuse(got.fault.number, got.fault.message, sinks, true);
      if (const std::string note = extraValuesNote(sinks.record, rec); !note.empty())
        errors << "dravolimetry: " << note << '\n';
      const RecordEnd end = processRecord(title, rec, sinks);
      if (end == RecordEnd::Listing) return exit_status::DONE;
      if (end == RecordEnd::Refused) return exit_status::INPUT_ERROR;
    }
  } catch (const RunStop& stop) {
    if (!stop.message.empty()) errors << "dravolimetry: " << stop.message << '\n';
    return stop.exitStatus;
  }
  sinks.completed = true;
  return exit_status::DONE;
}

// The run with the report open. OUTPUT.json (with the true exit status) and the twin-law CIF
// are put in place last, after every other write succeeded; a failed run leaves no CIF.
int runWithReport(const std::string& dir, std::istream& input, std::ofstream& report,
                  cli::BlockConsole& console, std::ostream& errors, const RunOptions& options) {
  // OUTPUT.json is written as the run goes into a file of its own, put in place at the end.
  cli::StagedFile results;
  std::string why;
  if (!results.create(dir + "OUTPUT.json", why)) {
    errors << "dravolimetry: " << why << '\n';
    return exit_status::FAILURE;
  }
  RunWriter writer(console.stream(), report.rdbuf(), JsonLayout::Indented, &results.stream(),
                   [&results] { return results.readBack(); });
  std::vector<TwinLawElement> twinLaws;
  RunSinks sinks{writer, console, errors, options.progress, options.twinCif ? &twinLaws : nullptr,
                 options.threads, options.capacity, 0, false, cli::LambdaOut(dir + "LAMBDA.OUT")};

  int status = exit_status::FAILURE;
  try {
    status = runRecords(input, sinks);
  } catch (const std::bad_alloc&) {
    errors << "dravolimetry: " << OUT_OF_MEMORY << '\n';
    writer.outOfMemory();
    sinks.completed = false;
  }
  const bool flushed = writer.flushReport();
  report.close();
  if (!flushed || report.fail()) {
    errors << "dravolimetry: writing OUTPUT.OUT failed (disk full or no permission)\n";
    status = exit_status::FAILURE;
  }
  console.finish();  // a console that failed fails the run before any result is put in place
  cli::StagedFile cif;
  if (options.twinCif && status == exit_status::DONE) {
    if (!cif.write(*options.twinCif, twinLawCif(twinLaws), why) || !cif.commit(why)) {
      errors << "dravolimetry: the twin-law CIF (--twin-cif " << *options.twinCif << "): " << why
             << '\n';
      status = exit_status::FAILURE;
    }
  }
  writer.results(status);
  if (!results.commit(why)) {
    errors << "dravolimetry: " << why << '\n';
    if (options.twinCif && status == exit_status::DONE) std::remove(options.twinCif->c_str());
    status = exit_status::FAILURE;
  }
  if (sinks.completed && status == exit_status::DONE) writer.closing();
  return status;
}

// INPUT.IN read whole, at most MAX_INPUT_BYTES, and only when it is a file: a directory, a
// FIFO (which would block the run) or a device is refused before it is opened.
constexpr std::size_t MAX_INPUT_BYTES = 64u << 20;

enum class InputFile { Read, CannotOpen, TooLarge };

InputFile readInputFile(const std::string& path, std::string& text, std::string& why) {
  const cli::PathKind kind = cli::pathKind(path, true);  // what a link leads to
  if (kind == cli::PathKind::Absent) {
    why = "cannot open INPUT.IN in the working directory: " + std::string(std::strerror(errno));
    return InputFile::CannotOpen;
  }
  if (kind != cli::PathKind::Regular) {
    why = std::string("INPUT.IN is ") + cli::describe(kind) + ", not a file of records";
    return InputFile::CannotOpen;
  }
  // O_NONBLOCK, and the kind asked again of what was opened: a FIFO put in its place meanwhile
  // does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    why = "cannot open INPUT.IN in the working directory: " + std::string(std::strerror(errno));
    return InputFile::CannotOpen;
  }
  struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
  } closer{fd};
  struct stat opened {};
  if (::fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode)) {
    why = "INPUT.IN is not a regular file, not a file of records";
    return InputFile::CannotOpen;
  }
  text.clear();
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n == 0) return InputFile::Read;
    if (n < 0) {
      if (errno == EINTR) continue;
      why = "cannot read INPUT.IN: " + std::string(std::strerror(errno));
      return InputFile::CannotOpen;
    }
    text.append(block, static_cast<std::size_t>(n));
    if (text.size() > MAX_INPUT_BYTES) {
      why = "INPUT.IN is larger than 64 MiB: no file of records is that long";
      return InputFile::TooLarge;
    }
  }
}

int runInDirectory(const std::string& dir, cli::BlockConsole& console, std::ostream& errors,
                   const RunOptions& options) {
  cli::DirectoryLock lock;
  std::string why;
  if (!lock.acquire(dir, why)) {
    errors << "dravolimetry: " << why << '\n';
    return exit_status::FAILURE;
  }
  // The results of an earlier run never stay beside a new run, whatever its end.
  cli::EarlierResults earlier;
  earlier.remove(dir + "OUTPUT.json");
  if (options.twinCif) earlier.remove(*options.twinCif);
  earlier.letGo();

  std::string text;
  switch (readInputFile(dir + "INPUT.IN", text, why)) {
    case InputFile::Read:
      break;
    case InputFile::CannotOpen: {
      const Output out(console.stream(), nullptr);
      ERRREP(1, out);
      errors << "dravolimetry: " << why << '\n';
      return exit_status::FAILURE;
    }
    case InputFile::TooLarge:
      errors << "dravolimetry: " << why << '\n';
      return exit_status::FAILURE;
  }
  for (const char* name : {"OUTPUT.OUT", "LAMBDA.OUT"})
    if (const std::optional<std::string> refused = cli::unwritableOwnFile(dir + name, name)) {
      errors << "dravolimetry: " << *refused << '\n';
      return exit_status::FAILURE;
    }
  std::ofstream report(dir + "OUTPUT.OUT", std::ios::trunc | std::ios::binary);
  if (!report) {
    errors << "dravolimetry: cannot create OUTPUT.OUT: " << std::strerror(errno) << '\n';
    return exit_status::FAILURE;
  }
  report.imbue(std::locale::classic());
  std::istringstream input(std::move(text));
  return runWithReport(dir, input, report, console, errors, options);
}

}  // namespace

int runEngine(std::ostream& console, std::ostream& errors, const RunOptions& options) {
  // Whatever goes wrong inside (a malformed field list, memory, any exception) ends with a
  // message and a failure status, never with std::terminate.
  try {
    const std::string dir = options.directory.empty() ? "" : options.directory + "/";
    cli::BlockConsole blocks(console);
    const int status = runInDirectory(dir, blocks, errors, options);
    blocks.finish();
    return status;
  } catch (const std::bad_alloc&) {
    errors << "dravolimetry: " << OUT_OF_MEMORY << '\n';
  } catch (const std::exception& e) {
    errors << "dravolimetry: internal failure: " << e.what() << '\n';
  } catch (...) {
    errors << "dravolimetry: internal failure (an unknown exception)\n";
  }
  return exit_status::FAILURE;
}

}  // namespace dravo
