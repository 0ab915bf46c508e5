// The option table and the dispatch to one function per mode.
#include "app/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <iostream>

#include "cif/cif_command.h"
#include "app/run_files.h"
#include "analysis/capacity.h"
#include "analysis/stages.h"
#include "app/run.h"
#include "app/stop_signals.h"
#include "app/survey/survey_command.h"
#include "app/survey/survey_services.h"
#include "analysis/parallel/thread_count.h"

namespace dravo::cli {

namespace {

// One option: its name, the name of its value (nullptr: it takes none), one line of help, and
// what it sets in the invocation. A value, when the option takes one, is the next argument.
struct OptionEntry {
  const char* name;
  const char* valueName;
  const char* help;
  // The value is an empty string for an option whose valueName is nullptr. A handler can't refuse
  // anything: it only records, and the checks follow in runCommandLine and runMode.
  void (*apply)(Invocation& inv, const std::string& value);
};

// A handler that changes inv.mode makes its option a mode: runCommandLine compares the mode before
// and after the call to find two modes asked for together.
void chooseCheck(Invocation& inv, const std::string&) { inv.mode = Invocation::Mode::Check; }
void chooseHelp(Invocation& inv, const std::string&) { inv.mode = Invocation::Mode::Help; }
void askProgress(Invocation& inv, const std::string&) { inv.progress = true; }
// Even an empty name sets the optional, which is how runCommandLine tells an empty FILE from an
// option not given. When the option is repeated, the last name stands.
void askTwinCif(Invocation& inv, const std::string& file) { inv.twinCif = file; }
// The text is kept as written and judged only in runMode, so --check and --help don't look at it.
// The separate flag lets runMode pass a null pointer when -j was not given.
void chooseThreads(Invocation& inv, const std::string& value) {
  inv.threadsGiven = true;
  inv.threads = value;
}
void chooseCapacity(Invocation& inv, const std::string& value) { inv.capacity = value; }

// Serves both the parser and the help text, which lists the entries in this order. Continuation
// lines in a help text carry their own 14 blanks, to match the column that usageText pads to.
const OptionEntry OPTIONS[] = {
    {"--check", nullptr,
     "check an INPUT.IN text read on standard input (no run); one JSON object on\n"
     "              standard output says whether every record passes",
     chooseCheck},
    {"--help", nullptr, "print this text", chooseHelp},
    {"--progress", nullptr,
     "run as usual and also write a line @progress {json} on standard error when an\n"
     "              element starts, at each region and when it ends",
     askProgress},
    {"--twin-cif", "FILE",
     "run as usual and also write the twin laws of the run\n"
     "              to FILE (relative to the working directory), a CIF of the IUCr twinning\n"
     "              dictionary",
     askTwinCif},
    {"--capacity", "N",
     "the search capacity, 1 to 100 (default 1): the limits of a search (error 2),\n"
     "              500 candidates and 10000 explored elements a region, times N; a run\n"
     "              within the limits of 1 gives the same output for every N",
     chooseCapacity},
    {"-j", "N",
     "explore the elements of a record with N threads (-jN too; 1: one after the other);\n"
     "              without it, the environment variable DRAVOLIMETRY_THREADS, else every\n"
     "              processor this process may use; the output is the same for every N",
     chooseThreads},
};

// Matches the whole argument, so an attached form such as -j4 has to be reduced to -j by the
// caller. The pointer is into the static table and stays valid; nullptr means no such option.
const OptionEntry* findOption(const std::string& name) {
  for (const OptionEntry& o : OPTIONS)
    if (name == o.name) return &o;
  return nullptr;
}

// Why FILE of --twin-cif cannot be the twin-law CIF: one of the run's own files (the same
// path or the same file under another name), or something that is not a regular file.
std::optional<std::string> refusedTwinCif(const std::string& file) {
  const PathKind kind = pathKind(file);
  if (kind != PathKind::Absent && kind != PathKind::Regular)
    return "--twin-cif " + file + ": it is " + describe(kind) +
           "; the twin-law CIF is written as a new file or over a regular file only";
  namespace fs = std::filesystem;
  std::error_code ec;
  // The part of the path that exists is resolved through its links and the rest is normalised by
  // its text, so ./OUTPUT.OUT is recognised even before a first run has created the file. A
  // failure is left in ec instead of being thrown.
  const fs::path target = fs::weakly_canonical(fs::absolute(file, ec), ec);
  struct stat targetStat {};
  // Device and inode identify an existing file whatever it is called, which finds a hard link to
  // one of the run's files; comparing paths can't.
  const bool exists = ::stat(file.c_str(), &targetStat) == 0;
  for (const char* own : {"INPUT.IN", "OUTPUT.OUT", "OUTPUT.json", "LAMBDA.OUT",
                          DirectoryLock::FILE_NAME}) {
    std::error_code e;
    // The order of the operands matters: e is filled by the calls in the comparison and therefore
    // tested after it. If the target could not be resolved, the paths count as different and only
    // the identity test below can refuse.
    const bool samePath = !ec && fs::weakly_canonical(fs::absolute(own, e), e) == target && !e;
    struct stat ownStat {};
    const bool sameFile = exists && ::stat(own, &ownStat) == 0 &&
                          ownStat.st_dev == targetStat.st_dev && ownStat.st_ino == targetStat.st_ino;
    if (samePath || sameFile)
      return "--twin-cif " + file + ": it names " + own +
             ", a file of the run itself; name another file for the twin-law CIF";
  }
  return std::nullopt;
}

// Returns the exit status so that a caller can report and leave in one return statement.
int usageError(const Streams& io, const std::string& what) {
  io.err << "dravolimetry: " << what << " (dravolimetry --help lists the options)\n";
  return exit_status::USAGE;
}

// The plain run: INPUT.IN of the working directory, OUTPUT.OUT, OUTPUT.json and LAMBDA.OUT
// beside it, the elements of a record explored by the threads that -j or the environment
// choose.
int runMode(const Streams& io, const Invocation& inv) {
  // Threads, capacity and the twin-law file are all settled before runEngine is called, so a
  // refused value ends with status 64 and no run is started.
  RunOptions options;
  options.progress = inv.progress;
  const parallel::ThreadChoice choice = parallel::chooseThreadCount(
      inv.threadsGiven ? inv.threads.c_str() : nullptr, std::getenv(parallel::THREADS_VARIABLE));
  if (!choice.error.empty()) return usageError(io, choice.error);
  options.threads = choice.threads;
  if (inv.capacity) {
    const std::optional<int> capacity = parseCapacity(*inv.capacity);
    if (!capacity) return usageError(io, capacityRefusal(*inv.capacity));
    options.capacity = *capacity;
  }
  if (inv.twinCif) {
    // Asked here and not while parsing, because the answer depends on the file system and only a
    // run writes the file.
    if (const std::optional<std::string> refused = refusedTwinCif(*inv.twinCif))
      return usageError(io, *refused);
    options.twinCif = *inv.twinCif;
  }
  return runEngine(io.out, io.err, options);
}

// `dravolimetry survey ...`: a command with options of its own; its records are analysed in
// this process.
int surveyMode(const std::vector<std::string>& args, const Streams& io) {
  // Has to live until the survey returns: the services and the command both hold a pointer to its
  // request.
  const StopOnSignals signals;  // SIGINT, SIGTERM, SIGHUP: stopped after whole lines
  return survey::runSurveyCommand(args, survey::engineServices(&signals.request()), io.out,
                                  io.err, &signals.request());
}

int helpMode(const Streams& io) {
  io.out << usageText();
  return exit_status::DONE;
}

}  // namespace

std::string usageText() {
  std::string text =
      "Usage: dravolimetry [OPTION] [-j N]\n"
      "       dravolimetry --cif FILE [CIF OPTION]...\n"
      "       dravolimetry survey [SURVEY OPTION]... PATH...\n"
      "\n"
      "Without an option, reads INPUT.IN in the working directory, writes the progress to\n"
      "standard output, the report to OUTPUT.OUT and the results as data to OUTPUT.json\n"
      "(LAMBDA.OUT is its scratch file).\n"
      "\n"
      "Options:\n";
  for (const OptionEntry& o : OPTIONS) {
    std::string head = std::string("  ") + o.name;
    if (o.valueName != nullptr) head += std::string(" ") + o.valueName;
    // Pads to column 14, or to two blanks past a longer head: "  --check" (9 characters) grows to
    // 14, "  --twin-cif FILE" (17) to 19. The explicit type gives std::max two arguments of one
    // type.
    head.resize(std::max<std::size_t>(head.size() + 2, 14), ' ');
    text += head + o.help + "\n";
  }
  text +=
      "\n"
      "With --cif, the INPUT.IN text of a crystal read from a CIF (title line and one record)\n"
      "is written on standard output and nothing runs; notes and one line beginning\n"
      "'space group: ' that says what was read go to standard error. The options of --cif:\n";
  text += cif::cifOptionsHelp();
  text +=
      "\n"
      "Exit status:\n"
      "   0  every record processed (also the table listing of a negative third value)\n"
      "   1  a file or system failure: no INPUT.IN (error 1), OUTPUT.OUT or LAMBDA.OUT cannot\n"
      "      be written, an internal failure\n"
      "   2  a record failed a numbered input check (errors 3 to 9)\n"
      "   3  the search capacity was exceeded (error 2)\n"
      "  64  a bad command line\n"
      "With --cif: 0 the text was written; 1 the file cannot be read or lacks what the record\n"
      "needs; 64 a bad command line.\n"
      "\n"
      "dravolimetry survey explores every .cif file given or found under a directory given, one\n"
      "JSON line per data block; dravolimetry survey --help lists its options. Its exit status:\n"
      "   0  every line a result\n"
      "   4  the survey completed, but some lines are errors\n"
      "   5  the survey was stopped by SIGINT, SIGTERM or SIGHUP (its lines are whole)\n"
      "   1  the survey failed (its output cannot be written, or cannot be resumed)\n"
      "  64  a bad command line\n";
  return text;
}

int runCommandLine(const std::vector<std::string>& args, const Streams& io) {
  // Only the first argument selects the survey, and it is removed before the rest is passed on.
  // The arguments therefore must not begin with the program's name.
  if (!args.empty() && args.front() == "survey")
    return surveyMode(std::vector<std::string>(args.begin() + 1, args.end()), io);
  // --cif has options of its own (cif/cif_command.cpp): the whole command line is its,
  // unless another mode is asked for as well.
  const auto isCif = [](const std::string& a) { return a == "--cif" || a.rfind("--cif=", 0) == 0; };
  if (std::any_of(args.begin(), args.end(), isCif)) {
    for (const std::string& a : args)  // --capacity is also one of --cif's (it notes it)
      if (findOption(a) != nullptr && a != "--capacity")
        return usageError(io, a + " and --cif cannot be combined");
    return cif::runCifCommand(args, io.out, io.err);
  }
  Invocation inv;
  // The body also advances k when an option takes the next argument as its value.
  for (std::size_t k = 0; k < args.size(); ++k) {
    // -j4 is -j 4, as make reads it.
    const bool attachedThreads = args[k].size() > 2 && args[k].rfind("-j", 0) == 0;
    const OptionEntry* o = findOption(attachedThreads ? "-j" : args[k]);
    if (o == nullptr) return usageError(io, "unknown option '" + args[k] + "'");
    std::string value;
    if (attachedThreads) {
      value = args[k].substr(2);
    } else if (o->valueName != nullptr) {
      if (k + 1 == args.size()) return usageError(io, args[k] + " needs a value " + o->valueName);
      // Taken whatever it looks like: in "--twin-cif --help" the file name is "--help" and no help
      // is printed.
      value = args[++k];
    }
    const Invocation::Mode before = inv.mode;
    o->apply(inv, value);
    // Repeating the same mode changes nothing and passes. With "--check --help" the mode goes from
    // Check to Help while before is not Run, so the pair is refused, naming the earlier option
    // from modeOption.
    if (inv.mode != before) {
      if (before != Invocation::Mode::Run)
        return usageError(io, inv.modeOption + " and " + args[k] + " cannot be combined");
      inv.modeOption = o->name;
    }
  }
  // Tested after the loop, so it applies to the last name given, and in every mode that gets this
  // far.
  if (inv.twinCif && inv.twinCif->empty()) return usageError(io, "--twin-cif needs a file name");
  // Check and Help leave here without using the run's options; a bad -j or --capacity value is
  // reported only on the way through runMode.
  switch (inv.mode) {
    case Invocation::Mode::Check:
      return runCheck(io);
    case Invocation::Mode::Help:
      return helpMode(io);
    case Invocation::Mode::Run:
      break;
  }
  return runMode(io, inv);
}

}  // namespace dravo::cli
