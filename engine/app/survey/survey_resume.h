// What an earlier, perhaps interrupted, survey left in its output file, and the file made
// ready to be continued.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/survey/survey.h"

namespace dravo::survey {

// A (file, block) pair of a line, the file by its identity (SurveyPath::identity); an error
// line of a whole file has no block.
using LineKey = std::pair<std::string, std::optional<std::string>>;

struct EarlierOutput {
  std::uintmax_t keptBytes = 0;  // length of the complete lines; a truncated last line follows
  std::vector<bool> kept;        // of each complete line: kept, or dropped (below)
  std::set<LineKey> done;        // the pairs the kept lines hold
  std::size_t lines = 0;         // lines kept
  std::size_t errorLines = 0;    // of them, errors (or lines with a record that failed)
  std::size_t transient = 0;     // lines dropped: transient failures, their files tried again
  std::size_t outside = 0;       // lines dropped: files outside this survey's paths (or shard)
  std::string firstOutside;      // the first of them, as its line names it
  std::size_t repeated = 0;      // lines dropped: a (file, block) pair met before
  std::string failure;           // not empty: the file cannot be continued, and why
};

// Reads the output file of an earlier survey; a file that does not exist is an empty output.
// Every line must be a survey line with the identity `identity` (lineIdentity() of this
// survey): a line of other options, another line form or another version is a failure that
// names what differs. `files` are the identities of this survey's paths.
EarlierOutput readEarlierOutput(const std::string& path, const Json& identity,
                                const std::set<std::string>& files);

// Leaves in the file at `path` only the lines `earlier` keeps: cut after its last complete line,
// or, when lines are dropped, rewritten (a new file beside it renamed over it, so that an
// interruption leaves the old file or the new one). Returns why it failed; empty on success.
std::string keepEarlierLines(const std::string& path, const EarlierOutput& earlier);

// The notes of a resume on what it dropped, one line each.
std::vector<std::string> resumeNotes(const EarlierOutput& earlier);

}  // namespace dravo::survey
