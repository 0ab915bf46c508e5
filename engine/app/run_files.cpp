/*
 * Classifies what stands at a path before the engine opens or deletes it, and manages the files
 * around a run. Output is staged in a randomly named file beside its destination: create or write
 * fills it, commit renames it into place, and until then discard, also run by the destructor,
 * deletes it. Earlier results are unlinked first and their descriptors closed later on a thread. A
 * locked file keeps a second run out of the directory until the lock object is destroyed.
 */
#include "app/run_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <locale>
#include <random>
#include <system_error>
#include <utility>

namespace dravo::cli {

namespace {

std::string reason(int error) { return std::strerror(error); }

// A name beside `path` that no file has yet: `path`.tmp- and twelve random letters.
std::string temporaryName(const std::string& path) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  // sizeof counts the terminating NUL: 37 - 2 = 35, the index of the last character, '9'.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
  std::string name = path + ".tmp-";
  for (int k = 0; k < 12; ++k) name += letters[pick(random)];
  return name;
}

}  // namespace

PathKind pathKind(const std::string& path, bool followLinks) {
  struct stat st {};
  // Any failure counts as Absent, including a denied search permission or, when links are
  // followed, a dangling link. errno stays as the call set it, and readInputFile puts it in its
  // message.
  if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
    return PathKind::Absent;
  if (S_ISREG(st.st_mode)) return PathKind::Regular;
  if (S_ISDIR(st.st_mode)) return PathKind::Directory;
  if (S_ISLNK(st.st_mode)) return PathKind::SymbolicLink;
  if (S_ISFIFO(st.st_mode)) return PathKind::Fifo;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return PathKind::Device;
  if (S_ISSOCK(st.st_mode)) return PathKind::Socket;
  return PathKind::Other;
}

const char* describe(PathKind kind) {
  switch (kind) {
    case PathKind::Absent: return "absent";
    case PathKind::Regular: return "a regular file";
    case PathKind::Directory: return "a directory";
    case PathKind::SymbolicLink: return "a symbolic link";
    case PathKind::Fifo: return "a FIFO (named pipe)";
    case PathKind::Device: return "a device";
    case PathKind::Socket: return "a socket";
    case PathKind::Other: break;
  }
  return "not a regular file";
}

std::optional<std::string> unwritableOwnFile(const std::string& path, const char* name) {
  const PathKind kind = pathKind(path);
  if (kind == PathKind::Absent || kind == PathKind::Regular) return std::nullopt;
  return std::string(name) + " is " + describe(kind) +
         ": the engine writes it only as a regular file of its own";
}

StagedFile::~StagedFile() { discard(); }

// The stream goes before the buffer it points to. Clearing the name makes a second call, such as
// the destructor's, do nothing.
void StagedFile::discard() {
  stream_.reset();
  buffer_.reset();  // closes the descriptor
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool StagedFile::create(const std::string& path, std::string& why) {
  discard();
  path_ = path;
  // Created exclusively (never through a planted link, never over a file), with the
  // permissions of any new file under the process's umask.
  int fd = -1;
  std::string name;
  // Only a name already taken is worth another draw; any other error would come back, so it ends
  // the loop with errno intact for the message.
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    name = temporaryName(path);
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    why = "cannot create a temporary file for " + path + ": " + reason(errno);
    return false;
  }
  // Set only after the exclusive open succeeded, so discard never unlinks a file this object did
  // not create.
  temporary_ = name;
  buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::out, 1 << 16);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
  stream_->imbue(std::locale::classic());
  return true;
}

// Opens the temporary a second time, from its start: bytes still in the 64 KiB write buffer are
// not seen until the stream is flushed.
std::unique_ptr<std::istream> StagedFile::readBack() const {
  if (temporary_.empty()) return nullptr;
  auto in = std::make_unique<std::ifstream>(temporary_, std::ios::binary);
  if (!*in) return nullptr;
  return in;
}

// True means only that the text was handed to the stream; a failed write stays in the stream's
// state and is reported by commit.
bool StagedFile::write(const std::string& path, const std::string& text, std::string& why) {
  if (!create(path, why)) return false;
  stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
  return true;
}

bool StagedFile::commit(std::string& why) {
  if (temporary_.empty()) {
    why = "nothing to put in place of " + path_;
    return false;
  }
  errno = 0;
  const bool flushed = static_cast<bool>(stream_->flush());
  // Saved before close() can overwrite it. If both are 0, as when an earlier write had already
  // failed the stream, the message falls back to EIO.
  const int error = errno;
  auto* file = static_cast<__gnu_cxx::stdio_filebuf<char>*>(buffer_.get());
  const bool closed = file->close() != nullptr;
  if (!flushed || !closed) {
    why = "cannot write " + temporary_ + ": " +
          reason(error != 0 ? error : errno != 0 ? errno : EIO);
    discard();
    return false;
  }
  stream_.reset();
  buffer_.reset();
  // The temporary lies in the destination's own directory, so the rename replaces the old file in
  // one step.
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    why = "cannot rename " + temporary_ + " to " + path_ + ": " + reason(errno);
    discard();
    return false;
  }
  // The name now belongs to no file of this object; left set, it would be unlinked by discard.
  temporary_.clear();
  return true;
}

EarlierResults::~EarlierResults() {
  if (closer_.joinable()) closer_.join();
  for (int fd : held_) ::close(fd);
}

void EarlierResults::remove(const std::string& path) {
  const PathKind kind = pathKind(path);
  if (kind != PathKind::Regular && kind != PathKind::SymbolicLink) return;
  // Never through a link: a link is removed, not what it leads to.
  const int fd = kind == PathKind::Regular
                     ? ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                     : -1;
  ::unlink(path.c_str());
  // The open descriptor keeps the unlinked file's data alive, so freeing its blocks waits for the
  // close, which letGo moves off the calling thread.
  if (fd >= 0) held_.push_back(fd);
}

void EarlierResults::letGo() {
  // Assigning to a thread that is still joinable would end the program through std::terminate.
  if (held_.empty() || closer_.joinable()) return;
  try {
    // The thread gets a copy: if it cannot start, held_ still lists the descriptors. Once it runs,
    // held_ is cleared so that none is closed twice.
    closer_ = std::thread([fds = held_] {
      for (int fd : fds) ::close(fd);
    });
    held_.clear();
  } catch (const std::system_error&) {
    // no thread to be had: the destructor closes them
  }
}

DirectoryLock::~DirectoryLock() {
  // fd_ is set only when the lock is held, so a run that was refused does not delete the holder's
  // file.
  if (fd_ < 0) return;
  // Removed while it is still held: a run that opened it meanwhile finds, once it holds the
  // lock, that its file is no longer the one of the path, and opens the path again.
  ::unlink(path_.c_str());
  ::close(fd_);
}

bool DirectoryLock::acquire(const std::string& dir, std::string& why) {
  path_ = dir + FILE_NAME;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      why = "cannot make the lock file " + path_ + ": " + reason(errno);
      return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      why = error == EWOULDBLOCK
                ? "another run of the engine is working in this directory (it holds " + path_ +
                      "); this one stops without touching a file"
                : "cannot lock " + path_ + ": " + reason(error);
      return false;
    }
    struct stat held {}, named {};
    // flock locks the opened file, not its name. If the holder unlinks the path between this open
    // and the lock, the lock is on a nameless file while another run may lock a new one; device
    // and inode then differ, and the loop opens the path again.
    if (::fstat(fd, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      fd_ = fd;
      return true;
    }
    ::close(fd);  // the run before removed it as it ended: take the new one
  }
  why = "cannot lock " + path_ + ": it keeps being replaced";
  return false;
}

}  // namespace dravo::cli
