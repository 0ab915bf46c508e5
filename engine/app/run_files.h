// The files of a run in its directory, handled so that the engine never writes through a
// symbolic link or into a device, never replaces a file it did not make, and never shares a
// directory with another run.
#pragma once

#include <memory>
#include <optional>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

namespace dravo::cli {

// What stands at a path: the path itself (a symbolic link is not followed), or with
// `followLinks` what a link leads to.
enum class PathKind { Absent, Regular, Directory, SymbolicLink, Fifo, Device, Socket, Other };
PathKind pathKind(const std::string& path, bool followLinks = false);
// "a directory", "a symbolic link", ... for a message.
const char* describe(PathKind kind);

// The reason a run's own file `path` (OUTPUT.OUT, LAMBDA.OUT) cannot be written at its place:
// a symbolic link, a directory, a FIFO, a device... An absent path or a regular file is fine.
std::optional<std::string> unwritableOwnFile(const std::string& path, const char* name);

// A file written under a temporary name of its own beside `path` (created exclusively, with a
// random part), then renamed to `path`; the temporary file never outlives the object unless it
// was committed.
class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  // Creates the temporary file beside `path`, to be written through stream(); false with the
  // reason.
  bool create(const std::string& path, std::string& why);
  std::ostream& stream() { return *stream_; }
  // A reader of the temporary file from its start (what was flushed to it); null when it
  // cannot be opened.
  std::unique_ptr<std::istream> readBack() const;
  // create(), `text` written.
  bool write(const std::string& path, const std::string& text, std::string& why);
  // Closes the temporary file and renames it to the path; false with the reason (a write that
  // failed, the rename), and the file removed.
  bool commit(std::string& why);

 private:
  void discard();
  std::string path_;
  std::string temporary_;  // empty: none
  std::unique_ptr<std::streambuf> buffer_;  // on the file's descriptor
  std::unique_ptr<std::ostream> stream_;
};

// The results an earlier run left, removed: each name at once, the blocks of a file freed on a
// thread of its own beside the run. The kernel frees the pages of a file when its last
// descriptor closes, at the unlink for a file that nobody holds: the 50 MB OUTPUT.json of an
// earlier large run kept the run waiting 8 ms there. A descriptor held across the unlink moves
// that wait to the thread, which the object joins when it goes.
class EarlierResults {
 public:
  EarlierResults() = default;
  EarlierResults(const EarlierResults&) = delete;
  EarlierResults& operator=(const EarlierResults&) = delete;
  ~EarlierResults();
  // Removes the file or link at `path` (never a directory).
  void remove(const std::string& path);
  // The files removed are let go of, on the thread.
  void letGo();

 private:
  std::vector<int> held_;  // descriptors of the files removed
  std::thread closer_;
};

// The lock of a run on its directory: one run at a time. Held as long as the object lives; the
// kernel releases it when the process dies, whatever the way.
class DirectoryLock {
 public:
  static constexpr const char* FILE_NAME = ".dravolimetry.lock";
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();
  // Takes the lock of directory `dir` ("" or ending in '/'); false with the reason when another
  // run holds it or the lock file cannot be made.
  bool acquire(const std::string& dir, std::string& why);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace dravo::cli
