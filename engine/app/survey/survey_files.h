// Which files a survey visits, in which order, and which of them a shard takes.
#pragma once

#include <string>
#include <vector>

namespace dravo::survey {

// A path of a survey: a file to import, or a path that could not be walked (its line is an
// error line).
struct SurveyPath {
  std::string path;      // as given, or "directory as given/relative path"
  std::string identity;  // the path resolved (absolute, links followed): one file, one identity
  std::string failure;   // not empty: why the path could not be walked
  bool transient = false;  // it failed for want of resources (a resume tries it again)
};

// The path resolved: absolute, `.`, `..` and symbolic links followed as far as they lead.
std::string resolvedPath(const std::string& path);

// Every path given that is not a directory (whatever its name and kind: the import says why a
// missing file, a FIFO or a broken link cannot be read), and under a directory given every
// entry named *.cif (any case) that is not a directory and every broken symbolic link (it may
// have named a directory of them), as "directory/relative/path". Links to directories are
// followed, except back into a directory being walked. A directory that cannot be read is a
// path with its failure; the walk goes on with the rest. Sorted bytewise; a file met under two
// spellings (a link, `dir/` and its absolute path) is kept once, under the first.
std::vector<SurveyPath> collectSurveyFiles(const std::vector<std::string>& paths);

// Every shardCount-th path starting at the shardIndex-th (1-based).
std::vector<SurveyPath> shardOf(const std::vector<SurveyPath>& files, int shardIndex,
                                int shardCount);

}  // namespace dravo::survey
