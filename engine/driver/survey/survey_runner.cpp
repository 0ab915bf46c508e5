// The survey's pool: worker threads take the next file when it is within a window of the next
// file to write, so finished files that wait for an earlier one stay few (bounded memory); the
// calling thread writes the lines in file order and reports progress. A worker never waits
// for another task: a file's records are explored one after the other inside its task.
#include "driver/survey/survey_runner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <ostream>
#include <system_error>
#include <thread>

#include "driver/survey/survey_lines.h"

namespace dravo::survey {

namespace {

bool holds(const std::set<LineKey>& done, const std::string& file,
           const std::optional<std::string>& block) {
  return done.count({file, block}) != 0;
}

bool isErrorLine(const Json& line) {
  if (line.contains("error")) return true;
  for (const Json& record : line["records"])
    if (recordFailed(record)) return true;
  return false;
}

Json resultLine(const std::string& file, const std::string& block, const ImportedBlock& crystal,
                const SurveyOptions& options, const SurveyServices& services) {
  Json records = Json::array();
  for (const bool axes : {false, true})
    records.push_back(
        services.exploreRecord(crystal.title, surveyRecord(crystal.record, options, axes)));
  Json line = Json::object();
  line["file"] = file;
  line["block"] = block;
  line["title"] = crystal.title;
  line["input"] = lineInput(crystal, options);
  Json best = bestPairs(records);
  line["records"] = std::move(records);
  line["best"] = std::move(best);
  return line;
}

// A line ready to write, and whether it reports an error.
struct FinishedLine {
  std::string text;
  bool error;
};

}  // namespace

std::vector<Json> surveyFile(const std::string& file, const SurveyOptions& options,
                             const SurveyServices& services, const std::set<LineKey>& done) {
  std::vector<Json> lines;
  if (holds(done, file, std::nullopt)) return lines;
  std::vector<BlockImport> blocks;
  try {
    blocks = services.importFile(file);
  } catch (const std::exception& e) {
    return {errorLine(file, std::nullopt, std::string("import failed: ") + e.what())};
  } catch (...) {
    return {errorLine(file, std::nullopt, "import failed")};
  }
  if (blocks.empty()) return {errorLine(file, std::nullopt, "no data block in the file")};
  for (const BlockImport& b : blocks) {
    if (holds(done, file, b.block)) continue;
    if (!b.block || !b.crystal) {
      lines.push_back(errorLine(file, b.block, b.error));
      continue;
    }
    try {
      lines.push_back(resultLine(file, *b.block, *b.crystal, options, services));
    } catch (const std::exception& e) {
      lines.push_back(errorLine(file, b.block, std::string("exploration failed: ") + e.what()));
    }
  }
  return lines;
}

SurveyTally exploreFiles(const std::vector<std::string>& files, const SurveyOptions& options,
                         const SurveyServices& services, const std::set<LineKey>& done,
                         int workers, const WriteLine& write, std::ostream& progress) {
  using Clock = std::chrono::steady_clock;
  const std::size_t total = files.size();
  const std::size_t nworkers =
      std::max<std::size_t>(1, std::min<std::size_t>(static_cast<std::size_t>(workers), total));
  const std::size_t window = 4 * nworkers;  // files taken but not yet written

  std::mutex mutex;
  std::condition_variable changed;
  std::size_t nextToTake = 0, nextToWrite = 0;
  bool stop = false;
  std::map<std::size_t, std::vector<FinishedLine>> finished;  // file index -> its lines

  auto work = [&] {
    for (;;) {
      std::size_t index;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stop || nextToTake >= total || nextToTake < nextToWrite + window; });
        if (stop || nextToTake >= total) return;
        index = nextToTake++;
      }
      std::vector<FinishedLine> text;
      try {
        for (const Json& line : surveyFile(files[index], options, services, done))
          text.push_back({line.dump(-1, ' ', false, Json::error_handler_t::replace),
                          isErrorLine(line)});
      } catch (...) {  // what the file's own error handling did not catch (out of memory, say)
        text = {{errorLine(files[index], std::nullopt, "internal failure").dump(), true}};
      }
      std::lock_guard<std::mutex> lock(mutex);
      finished.emplace(index, std::move(text));
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  try {
    for (std::size_t k = 0; k < nworkers && total > 0; ++k) pool.emplace_back(work);
  } catch (const std::system_error&) {  // fewer threads than asked for: go on with those
    if (pool.empty()) throw;
  }

  SurveyTally tally;
  const auto started = Clock::now();
  auto lastReport = started;
  for (std::size_t index = 0; index < total; ++index) {
    std::vector<FinishedLine> text;
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return finished.count(index) != 0; });
      text = std::move(finished[index]);
      finished.erase(index);
    }
    bool ok = true;
    for (const FinishedLine& line : text) {
      ok = write(line.text);
      if (!ok) break;
      ++tally.lines;
      if (line.error) ++tally.errorLines;
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      nextToWrite = index + 1;
      stop = !ok;
      changed.notify_all();
    }
    if (!ok) {
      tally.outputFailed = true;
      break;
    }
    const auto now = Clock::now();
    if (index + 1 == total || now - lastReport >= std::chrono::seconds(1)) {
      const double seconds = std::chrono::duration<double>(now - started).count();
      char rate[32];
      std::snprintf(rate, sizeof rate, "%.2f", seconds > 0 ? (index + 1) / seconds : 0.0);
      progress << "survey: " << index + 1 << " of " << total << " files done, " << rate
               << " files/s\n" << std::flush;
      lastReport = now;
    }
  }
  for (std::thread& t : pool) t.join();
  return tally;
}

}  // namespace dravo::survey
