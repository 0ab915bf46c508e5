// Reading back an earlier survey output for --resume. Lines are written whole and flushed one
// by one, so an interruption leaves at most one truncated line, at the end: it is dropped.
// Any other line that is not a survey line means the file is something else, and resuming
// into it would destroy it; a line made with other options or by another version would leave
// a file whose lines answer two questions, so the resume is refused.
#include "app/survey/survey_resume.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/survey/survey_files.h"  // for resolvedPath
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

std::string text(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

std::string formName(const Json& format) {
  return format == "records" ? "full records (--records)" : "compact lines (no --records)";
}

// What differs between the identity of an earlier line and this survey's; empty when nothing.
std::string difference(const Json& earlier, const Json& now) {
  if (!earlier.is_object())
    return "was written without the survey's options and version (by an older engine)";
  if (earlier.value("version", Json()) != now["version"])
    return "was made by " + text(earlier.value("version", Json("an unknown version"))) +
           ", and this is " + text(now["version"]);
  if (earlier.value("format", Json()) != now["format"])
    return "holds " + formName(earlier.value("format", Json())) + ", and this survey writes " +
           formName(now["format"]);
  const Json options = earlier.value("options", Json::object());
  for (const auto& [name, value] : now["options"].items())
    if (options.value(name, Json()) != value)
      return "was made with " + name + " " + text(options.value(name, Json("(none)"))) +
             ", and this survey has " + name + " " + text(value);
  for (const auto& item : options.items())
    if (!now["options"].contains(item.key()))
      return "was made with " + item.key() + ", an option this survey does not know";
  return "";
}

}  // namespace

EarlierOutput readEarlierOutput(const std::string& path, const Json& identity,
                                const std::set<std::string>& files) {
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
    const std::string where = path + " line " + std::to_string(earlier.kept.size() + 1);
    const Json line = Json::parse(text, nullptr, false);
    const bool surveyLine = line.is_object() && line.contains("file") &&
                            line["file"].is_string() && line.contains("block") &&
                            (line["block"].is_string() || line["block"].is_null());
    if (!surveyLine) {
      earlier.failure = where + " is not a survey line; not resuming into it";
      return earlier;
    }
    if (const std::string why = difference(line.value("survey", Json()), identity); !why.empty()) {
      earlier.failure = where + " " + why + "; not resuming into it (start a new output)";
      return earlier;
    }
    earlier.keptBytes += text.size() + 1;
    const std::string& file = line["file"].get_ref<const std::string&>();
    const LineKey key{resolvedPath(file), line["block"].is_null()
                                              ? std::nullopt
                                              : std::optional<std::string>(line["block"])};
    bool keep = false;
    if (line.value("transient", false)) {
      ++earlier.transient;
    } else if (files.count(key.first) == 0) {
      if (earlier.outside++ == 0) earlier.firstOutside = file;
    } else if (!earlier.done.insert(key).second) {
      ++earlier.repeated;
    } else {
      keep = true;
      ++earlier.lines;
      if (isErrorLine(line)) ++earlier.errorLines;
    }
    earlier.kept.push_back(keep);
  }
  if (in.bad()) earlier.failure = "cannot read " + path;
  return earlier;
}

std::string keepEarlierLines(const std::string& path, const EarlierOutput& earlier) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(path, ec)) return "";
  if (earlier.lines == earlier.kept.size()) {  // nothing dropped: cut after the last line
    fs::resize_file(path, earlier.keptBytes, ec);
    return ec ? "cannot shorten " + path + " to its complete lines: " + ec.message() : "";
  }
  std::string temporary = path + ".resume-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return "cannot rewrite " + path + ": " + std::strerror(errno);
  ::close(fd);
  {
    std::ifstream in(path, std::ios::binary);
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    std::string line;
    for (std::size_t k = 0; k < earlier.kept.size() && std::getline(in, line); ++k)
      if (earlier.kept[k]) out << line << '\n';
    out.flush();
    if (!in || !out) {
      fs::remove(temporary, ec);
      return "cannot rewrite " + path + " without the lines it drops";
    }
  }
  fs::permissions(temporary, fs::status(path, ec).permissions(), ec);
  fs::rename(temporary, path, ec);
  if (ec) {
    std::error_code unused;
    fs::remove(temporary, unused);
    return "cannot rewrite " + path + ": " + ec.message();
  }
  return "";
}

std::vector<std::string> resumeNotes(const EarlierOutput& earlier) {
  const auto lines = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); };
  std::vector<std::string> notes;
  if (earlier.transient > 0)
    notes.push_back(lines(earlier.transient) +
                    " of transient failures dropped: their files are tried again");
  if (earlier.outside > 0)
    notes.push_back(lines(earlier.outside) + " of files outside the paths given (or the shard) "
                    "dropped, the first of " + earlier.firstOutside);
  if (earlier.repeated > 0)
    notes.push_back(lines(earlier.repeated) + " of a (file, block) pair met before dropped");
  return notes;
}

}  // namespace dravo::survey
