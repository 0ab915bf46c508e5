// Discovery of the survey's files: a bytewise order that does not depend on the order of the
// arguments or of the directory entries, so that shards and resumed runs see the same list.
// Each directory is listed on its own, so that one that cannot be read is reported and the
// walk goes on with its siblings.
#include "app/survey/survey_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "app/survey/survey_reading.h"  // for lackOfResources

namespace fs = std::filesystem;

namespace dravo::survey {

namespace {

bool hasCifExtension(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".cif";
}

SurveyPath unreadableDirectory(const std::string& dir, const std::error_code& ec) {
  return {dir, resolvedPath(dir), "cannot read the directory: " + ec.message(),
          lackOfResources(ec.value())};
}

// The entries of `dir` (spelled as the walk reached it) that the survey takes, and those of
// its subdirectories; `walking` holds the resolved directories from the root down to it.
void walkDirectory(const std::string& dir, std::set<std::string>& walking,
                   std::vector<SurveyPath>& files) {
  const std::string identity = resolvedPath(dir);
  if (!walking.insert(identity).second) return;  // a link back up: its files are listed
  std::error_code ec;  // opening the directory, then reading its next entry
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    std::error_code followed, unused;
    const fs::file_status target = fs::status(entry, followed);
    const bool brokenLink = followed && fs::is_symlink(fs::symlink_status(entry, unused));
    if (fs::is_directory(target))
      walkDirectory(entry.generic_string(), walking, files);
    else if (hasCifExtension(entry) || brokenLink)
      files.push_back({entry.generic_string(), resolvedPath(entry.string()), "", false});
  }
  if (ec) files.push_back(unreadableDirectory(dir, ec));
  walking.erase(identity);
}

}  // namespace

std::string resolvedPath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return path;
  const fs::path resolved = fs::weakly_canonical(absolute, ec);
  return (ec ? absolute.lexically_normal() : resolved).generic_string();
}

std::vector<SurveyPath> collectSurveyFiles(const std::vector<std::string>& paths) {
  std::vector<SurveyPath> files;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      std::set<std::string> walking;
      walkDirectory(path, walking, files);
    } else {
      files.push_back({path, resolvedPath(path), "", false});
    }
  }
  // std::string compares bytewise (char_traits); among spellings of one file the first stays.
  std::stable_sort(files.begin(), files.end(),
                   [](const SurveyPath& x, const SurveyPath& y) { return x.path < y.path; });
  std::set<std::string> seen;
  files.erase(std::remove_if(files.begin(), files.end(),
                             [&](const SurveyPath& f) { return !seen.insert(f.identity).second; }),
              files.end());
  return files;
}

std::vector<SurveyPath> shardOf(const std::vector<SurveyPath>& files, int shardIndex,
                                int shardCount) {
  std::vector<SurveyPath> shard;
  for (std::size_t i = static_cast<std::size_t>(shardIndex - 1); i < files.size();
       i += static_cast<std::size_t>(shardCount))
    shard.push_back(files[i]);
  return shard;
}

}  // namespace dravo::survey
