// The survey's own file reader: the kind of the file is asked before it is opened and again of
// the open file (it may have been replaced in between), and a failure keeps its errno, so that
// a file the system could not open for a while is told from a file that cannot be read.
#include "app/survey/survey_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace dravo::survey {

namespace {

ReadFailure failed(const char* what, int error) {
  return {std::string(what) + ": " + std::strerror(error), lackOfResources(error)};
}

// Why a file of this mode cannot be read as a structure file; empty for a regular file.
std::string notRegular(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "it is a directory";
  if (S_ISFIFO(mode)) return "not a regular file: a FIFO";
  if (S_ISCHR(mode)) return "not a regular file: a character device";
  if (S_ISBLK(mode)) return "not a regular file: a block device";
  if (S_ISSOCK(mode)) return "not a regular file: a socket";
  return "not a regular file";
}

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool lackOfResources(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM || error == ENOBUFS;
}

std::variant<std::string, ReadFailure> readStructureFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      return failed("a broken symbolic link", error);
    return failed("cannot open the file", error);
  }
  if (const std::string why = notRegular(st.st_mode); !why.empty()) return ReadFailure{why};
  // O_NONBLOCK: a FIFO put in its place meanwhile does not wait for a writer.
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.fd() < 0) return failed("cannot open the file", errno);
  if (::fstat(file.fd(), &st) != 0) return failed("cannot read the file", errno);
  if (const std::string why = notRegular(st.st_mode); !why.empty()) return ReadFailure{why};
  try {
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(file.fd(), buffer, sizeof buffer);
      if (n == 0) return text;
      if (n < 0) {
        if (errno == EINTR) continue;
        return failed("cannot read the file", errno);
      }
      text.append(buffer, static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    return failed("cannot read the file", ENOMEM);
  }
}

}  // namespace dravo::survey
