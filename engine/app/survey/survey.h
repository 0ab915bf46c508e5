// Survey mode: many structure files, one JSON line per data block. The survey meets the CIF
// import and the record exploration only through the services below, so that it can be run
// and tested with any implementation of them.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/stages.h"  // for InputRecord

namespace dravo::survey {

// JSON values that keep their keys in the order written, so that a line reads "file" first.
using Json = nlohmann::ordered_json;

// One data block imported from a structure file.
struct ImportedBlock {
  std::string title;    // one line, as the record's title
  InputRecord record;   // cell, point-group row and lattice code; the survey sets the rest
  Json facts = Json::object();  // what the import read (space group, ...)
};

// The outcome of one data block, or of a whole file that cannot be imported (block empty).
struct BlockImport {
  std::optional<std::string> block;    // the data block's name; empty when the file failed
  std::optional<ImportedBlock> crystal;  // empty when this block (or file) failed
  std::string error;                   // why it failed
  bool transient = false;  // the file could not be read for want of resources: retried later
};

struct SurveyOptions;

// Imports every data block of the file at `path` (a file that cannot be read gives one
// BlockImport without a block name), with the options of the survey that bear on the import.
using ImportFile =
    std::function<std::vector<BlockImport>(const std::string& path, const SurveyOptions& options)>;

// Explores one record (the run title and the record's 19 values) and returns its record of the
// results file: {"input": ..., "error": ..., "elements": [...]}.
using ExploreRecord =
    std::function<Json(const std::string& title, const InputRecord& record)>;

// A record of the results file as a line of the survey holds it: its text (JSON without
// blanks, as Json::dump writes it), and what the line's summary reads of it: a Json with at
// least its "input" kind, its "error" and each element's "element", "skipped" and "pairs" (the
// whole record will do).
struct RecordJson {
  std::string text;
  Json digest;
};

// The exploration of one record as tasks that may run side by side on any threads (its
// elements, say): run(t) once for each t < count(), then result() once, after the last of them
// has returned (the survey calls it on the thread that ran that one, or that planned the
// record when it has no task).
class RecordTasks {
 public:
  virtual ~RecordTasks() = default;
  virtual std::size_t count() const = 0;
  virtual void run(std::size_t t) = 0;
  // The record of the results file.
  virtual RecordJson result() = 0;
};

// Plans the exploration of one record (the run title and the record's 19 values) as tasks,
// with the search capacity of the survey; `withText` when the line holds the record's text
// (--records), else a planner may leave RecordJson::text empty.
using PlanRecord = std::function<std::unique_ptr<RecordTasks>(
    const std::string& title, const InputRecord& record, int capacity, bool withText)>;

struct SurveyServices {
  ImportFile importFile;
  ExploreRecord exploreRecord;  // each record explored in one task, when planRecord is empty
  PlanRecord planRecord{};      // each record explored in tasks of its own
};

// The survey's own command-line values.
struct SurveyOptions {
  std::array<int, 6> range{-2, 2, -2, 2, -2, 2};  // H1, H2, K1, K2, L1, L2
  int nmax = 12;
  float omegaMin = 0.f, omegaMax = 6.f;  // degrees
  float tolerance = 0.5f;                // Angstrom
  // The search capacity (--capacity): the least that ordinary structures need (illite, the
  // zeolite RSN and a B-centred monoclinic cell with --cif's ranges, which 1 stops).
  int capacity = 2;
  int jobs = 0;  // threads exploring the files and their elements; 0: the command line's
                 // DRAVOLIMETRY_THREADS, else the processors this process may use
  std::optional<std::string> out;        // output file; standard output when empty
  bool resume = false;
  int shardIndex = 1, shardCount = 1;    // --shard K/N, K counted from 1
  bool records = false;                  // --records: the full records in each line
  std::string symmetryFrom;              // --symmetry-from: the word, "" when not given
  std::vector<std::string> paths;        // files and directories as given
};

// Exit statuses of a survey.
enum class SurveyStatus : int {
  AllResults = 0,     // every line holds a result
  SomeErrors = 4,     // the survey completed, but some lines (or records) are errors
  Failed = 1,         // the survey itself failed (output not writable, not resumable)
  Stopped = 5,        // stopped by a signal (or its caller) before it completed
  BadCommandLine = 64,
};

// Set (not zero) to stop a survey: the signal number that asked for it, or -1 for a caller.
using StopRequest = std::atomic<int>;

}  // namespace dravo::survey
