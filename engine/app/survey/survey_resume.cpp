// Reading back an earlier survey output for --resume. Lines are written whole and flushed one
// by one, so an interruption leaves at most one truncated line, at the end: it is dropped.
// Any other line that is not a survey line means the file is something else, and resuming
// into it would destroy it.
#include "app/survey/survey_resume.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/survey/survey_lines.h"

namespace dravo::survey {


namespace {

bool isErrorLine(const Json& line) {
  if (line.contains("error")) return true;
  const auto records = line.find("records");
  if (records == line.end() || !records->is_array()) return true;
  for (const Json& record : *records)
    if (recordFailed(record)) return true;
  return false;
}

}  // namespace

EarlierOutput readEarlierOutput(const std::string& path) {
  EarlierOutput earlier;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && !ec) return earlier;
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    earlier.failure = "cannot read " + path + ": " + std::strerror(errno);
    return earlier;
  }
  // Line by line, so that a large output is never held whole.
  std::string text;
  while (std::getline(in, text)) {
    if (in.eof()) break;  // the last piece has no line end: cut short, dropped
    const Json line = Json::parse(text, nullptr, false);
    const bool surveyLine = line.is_object() && line.contains("file") &&
                            line["file"].is_string() && line.contains("block") &&
                            (line["block"].is_string() || line["block"].is_null());
    if (!surveyLine) {
      earlier.failure = path + " line " + std::to_string(earlier.lines + 1) +
                        " is not a survey line; not resuming into it";
      return earlier;
    }
    earlier.done.insert({line["file"].get<std::string>(),
                         line["block"].is_null()
                             ? std::nullopt
                             : std::optional<std::string>(line["block"].get<std::string>())});
    ++earlier.lines;
    if (isErrorLine(line)) ++earlier.errorLines;
    earlier.keptBytes += text.size() + 1;
  }
  if (in.bad()) earlier.failure = "cannot read " + path;
  return earlier;
}

}  // namespace dravo::survey
