// Which files a survey visits, in which order, and which of them a shard takes.
#pragma once

#include <string>
#include <vector>

namespace dravo::survey {

// Every path given that is not a directory (whatever its name: a missing or unreadable file
// becomes an error line), and every regular file named *.cif (any case) under a directory
// given, as "directory/relative/path"; sorted bytewise, each once. A subdirectory that cannot
// be read is listed itself, so that its error line says so.
std::vector<std::string> collectSurveyFiles(const std::vector<std::string>& paths);

// Every shardCount-th file starting at the shardIndex-th (1-based).
std::vector<std::string> shardOf(const std::vector<std::string>& files, int shardIndex,
                                 int shardCount);

}  // namespace dravo::survey
