// Reading a structure file of a survey whole, with what the survey needs to know of a failure:
// why, and whether it was for want of resources (a resume tries those files again).
#pragma once

#include <string>
#include <variant>

namespace dravo::survey {

struct ReadFailure {
  std::string message;     // why, without the path (the line names it)
  bool transient = false;  // too many open files, no memory: not the file's fault
};

// An errno that says the system lacked resources, not that the file is bad: EMFILE, ENFILE,
// ENOMEM, ENOBUFS.
bool lackOfResources(int error);

// The text of the regular file at `path` (after its links). A FIFO, a device or a socket is
// refused before it is opened (opening a FIFO would wait for a writer), as is a broken link.
std::variant<std::string, ReadFailure> readStructureFile(const std::string& path);

}  // namespace dravo::survey
