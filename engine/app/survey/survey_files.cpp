// Discovery of the survey's files: a bytewise order that does not depend on the order of the
// arguments or of the directory entries, so that shards and resumed runs see the same list.
#include "app/survey/survey_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace dravo::survey {

namespace {

bool hasCifExtension(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".cif";
}

void collectDirectory(const std::string& dir, std::vector<std::string>& files) {
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, ec), end;
  if (ec) {
    files.push_back(dir);
    return;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) {  // an entry that cannot be read: listed, its import will say why
      files.push_back(dir);
      break;
    }
    std::error_code typeEc;
    if (it->is_regular_file(typeEc) && hasCifExtension(it->path()))
      files.push_back(it->path().generic_string());  // the directory as given / relative path
  }
}

}  // namespace

std::vector<std::string> collectSurveyFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (fs::is_directory(path, ec))
      collectDirectory(path, files);
    else
      files.push_back(path);
  }
  std::sort(files.begin(), files.end());  // std::string compares bytewise (char_traits)
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

std::vector<std::string> shardOf(const std::vector<std::string>& files, int shardIndex,
                                 int shardCount) {
  std::vector<std::string> shard;
  for (std::size_t i = static_cast<std::size_t>(shardIndex - 1); i < files.size();
       i += static_cast<std::size_t>(shardCount))
    shard.push_back(files[i]);
  return shard;
}

}  // namespace dravo::survey
