// Reading back an earlier survey output for --resume. Lines are written whole and flushed one
// by one, so an interruption leaves at most one truncated line, at the end: it is dropped.
// Any other line that is not a survey line means the file is something else, and resuming
// into it would destroy it.
#include "driver/survey/survey_resume.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "driver/survey/survey_lines.h"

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
  std::ostringstream text;
  text << in.rdbuf();
  const std::string all = text.str();

  std::size_t start = 0, end;
  while ((end = all.find('\n', start)) != std::string::npos) {
    const Json line = Json::parse(all.begin() + static_cast<std::ptrdiff_t>(start),
                                  all.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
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
    start = end + 1;
    earlier.keptBytes = start;
  }
  return earlier;
}

}  // namespace dravo::survey
