// `dravolimetry survey`: the options, the list of files of this shard, the output file (fresh,
// or the complete lines of an earlier run kept for --resume), the pool and the exit status.
#include "app/survey/survey_command.h"

#include <algorithm>
#include <csignal>
#include <set>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "analysis/parallel/thread_count.h"
#include "app/survey/survey_files.h"
#include "app/survey/survey_lines.h"
#include "app/survey/survey_options.h"
#include "app/survey/survey_resume.h"
#include "app/survey/survey_runner.h"

namespace dravo::survey {

namespace {

int status(SurveyStatus s) { return static_cast<int>(s); }

// Named here are the three signals that StopOnSignals waits for; another number still gives a
// readable word, so 10 becomes "signal 10".
std::string signalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
  }
}

}  // namespace

int runSurveyCommand(const std::vector<std::string>& args, const SurveyServices& services,
                     std::ostream& lines, std::ostream& messages, const StopRequest* stop) {
  // Help is looked for before the arguments are parsed, so it is shown even when another argument
  // is wrong. The scan ends at "--", so a "--help" after it is not taken as a request for help.
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      lines << surveyUsage();
      return status(SurveyStatus::AllResults);
    }
  }
  const auto parsed = parseSurveyArguments(args);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    messages << usage->message << '\n' << surveyUsage();
    return status(SurveyStatus::BadCommandLine);
  }
  const SurveyOptions& options = std::get<SurveyOptions>(parsed);
  // Files at once: -j, else DRAVOLIMETRY_THREADS, else the processors of the affinity mask.
  const std::string jobs = options.jobs > 0 ? std::to_string(options.jobs) : std::string();
  // The pointer passed points into `jobs`, which therefore has to be a named string that outlives
  // the call. Null stands for no -j value, as when options.jobs is 0.
  const parallel::ThreadChoice threads = parallel::chooseThreadCount(
      options.jobs > 0 ? jobs.c_str() : nullptr, std::getenv(parallel::THREADS_VARIABLE));
  if (!threads.error.empty()) {
    messages << "survey: " << threads.error << '\n';
    return status(SurveyStatus::BadCommandLine);
  }
  // The list is complete before the output is opened, so an output file that this run creates is
  // not itself surveyed.
  const std::vector<SurveyPath> files =
      shardOf(collectSurveyFiles(options.paths), options.shardIndex, options.shardCount);

  // The output: standard output, a fresh file, or an earlier file cut after its last
  // complete line and continued.
  EarlierOutput earlier;
  std::ofstream file;
  if (options.out) {
    const std::string& path = *options.out;
    if (options.resume) {
      std::set<std::string> identities;
      for (const SurveyPath& f : files) identities.insert(f.identity);
      earlier = readEarlierOutput(path, lineIdentity(options), identities);
      // The earlier file is cut only if it was read without a failure. Either step's failure ends
      // the command before the file is opened for writing.
      if (earlier.failure.empty()) earlier.failure = keepEarlierLines(path, earlier);
      if (!earlier.failure.empty()) {
        messages << "survey: " << earlier.failure << '\n';
        return status(SurveyStatus::Failed);
      }
    }
    // Cleared so that the message below cannot show an error left by an earlier call.
    errno = 0;
    // Appending relies on the cut made above: new lines go straight after the last complete one.
    // Without --resume, the old content is dropped here.
    file.open(path, std::ios::binary | (options.resume ? std::ios::app : std::ios::trunc));
    if (!file) {
      messages << "survey: cannot write " << path << ": " << std::strerror(errno) << '\n';
      return status(SurveyStatus::Failed);
    }
    if (options.resume) {
      messages << "survey: resuming " << path << ": " << earlier.lines << " complete lines kept\n";
      for (const std::string& note : resumeNotes(earlier)) messages << "survey: note: " << note << '\n';
    }
  }
  std::ostream& out = options.out ? static_cast<std::ostream&>(file) : lines;
  const WriteLine write = [&out](const std::string& line) {
    out << line << '\n';
    out.flush();  // whole lines on disk as they come: an interrupted survey can be resumed
    return static_cast<bool>(out);
  };

  const int workers = threads.threads;
  messages << "survey: " << files.size() << " files";
  if (options.shardCount > 1) messages << " in shard " << options.shardIndex << "/" << options.shardCount;
  messages << ", " << workers << (workers == 1 ? " thread\n" : " threads\n") << std::flush;

  const SurveyTally tally =
      exploreFiles(files, options, services, earlier.done, workers, write, messages, stop);
  // Closing writes out what is still buffered and sets the fail state if that goes wrong, so it
  // has to come before the test of file.fail().
  if (file.is_open()) file.close();
  if (tally.outputFailed || (options.out && file.fail())) {
    messages << "survey: writing " << (options.out ? *options.out : std::string("the output"))
             << " failed (disk full or no permission)\n";
    return status(SurveyStatus::Failed);
  }
  // Errors among the kept lines count too: with 3 earlier and none new, a resumed survey still
  // ends with SomeErrors (4).
  const std::size_t errors = tally.errorLines + earlier.errorLines;
  messages << "survey: " << tally.lines + earlier.lines << " lines, " << errors
           << (errors == 1 ? " error\n" : " errors\n");
  // Tested before the errors are, so a stopped survey returns 5 even when some of its lines are
  // errors.
  if (tally.stopped) {
    messages << "survey: stopped before it completed";
    // A request of -1 comes from a caller and has no signal to name.
    if (stop != nullptr && *stop > 0) messages << " (" << signalName(*stop) << ")";
    messages << (options.out ? "; --resume continues it\n" : "\n");
    return status(SurveyStatus::Stopped);
  }
  return status(errors == 0 ? SurveyStatus::AllResults : SurveyStatus::SomeErrors);
}

}  // namespace dravo::survey
