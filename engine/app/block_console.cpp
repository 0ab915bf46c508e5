#include "app/block_console.h"

#include <locale>
#include <system_error>
#include <utility>

namespace dravo::cli {

namespace {
constexpr std::size_t BLOCK = 1 << 16;     // queued text the thread is woken for at once
constexpr std::size_t BACKLOG = 16 << 20;  // queued text the run waits below (a slow reader)
}  // namespace

BlockConsole::BlockConsole(std::ostream& console) : console_(console) {
  stream_.imbue(std::locale::classic());
  stream_.exceptions(std::ios::badbit);  // what the console throws reaches the run
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    threaded_ = false;  // no thread to be had: the run's thread writes every flush
  }
}

BlockConsole::~BlockConsole() {
  try {
    finish();
  } catch (...) {
    // the run is over and has said how it ended
  }
}

void BlockConsole::finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  std::unique_lock<std::mutex> lock(mutex_);
  threaded_ = false;
  rethrowFailure();
  std::vector<std::string> chunks;
  takeQueued(chunks);
  lock.unlock();
  writeOut(chunks);
}

void BlockConsole::takeQueued(std::vector<std::string>& chunks) {
  chunks.swap(chunks_);
  queuedBytes_ = 0;
  lastOpen_ = false;
}

void BlockConsole::rethrowFailure() {
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void BlockConsole::append(const char* s, std::size_t n) {
  if (!lastOpen_) {
    if (spare_.empty()) {
      chunks_.emplace_back();
    } else {
      chunks_.push_back(std::move(spare_.back()));
      spare_.pop_back();
    }
    lastOpen_ = true;
  }
  chunks_.back().append(s, n);
  queuedBytes_ += n;
}

void BlockConsole::put(std::string_view text) {
  std::unique_lock<std::mutex> lock(mutex_);
  rethrowFailure();
  append(text.data(), text.size());
  flushAsked_ = true;  // passed on with the period, as a flush of the run would be
  queued(lock);
}

void BlockConsole::queued(std::unique_lock<std::mutex>& lock) {
  if (!threaded_) return;
  if (queuedBytes_ >= BLOCK) wake_.notify_one();
  if (queuedBytes_ >= BACKLOG) {
    drained_.wait(lock, [this] { return queuedBytes_ < BACKLOG || failure_; });
    rethrowFailure();
  }
}

// One write of the whole: the console's own buffer is a few kilobytes, and a write call per
// small text is what the blocks are for avoiding.
void BlockConsole::writeOut(std::vector<std::string>& chunks) {
  if (chunks.size() == 1) {
    console_.write(chunks.front().data(), static_cast<std::streamsize>(chunks.front().size()));
  } else if (!chunks.empty()) {
    std::size_t size = 0;
    for (const std::string& c : chunks) size += c.size();
    std::string block;
    block.reserve(size);
    for (const std::string& c : chunks) block += c;
    console_.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  console_.flush();
}

void BlockConsole::run() {
  std::vector<std::string> chunks;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    // Woken for a full block, else at the end of the period when the run flushed meanwhile.
    wake_.wait_for(lock, PERIOD, [this] { return stopping_ || queuedBytes_ >= BLOCK; });
    if (stopping_) break;
    if (chunks_.empty() || failure_ || (queuedBytes_ < BLOCK && !flushAsked_)) continue;
    takeQueued(chunks);
    flushAsked_ = false;
    writing_ = true;
    lock.unlock();
    std::exception_ptr failed;
    try {
      writeOut(chunks);
    } catch (...) {
      failed = std::current_exception();
      chunks.clear();
    }
    lock.lock();
    writing_ = false;
    if (failed) failure_ = failed;
    // Two blocks are enough to fill one while the other is written (one grown behind a slow
    // reader is let go).
    for (std::string& c : chunks)
      if (spare_.size() < 2 && c.capacity() <= 4 * BLOCK) {
        c.clear();
        spare_.push_back(std::move(c));
      }
    chunks.clear();
    drained_.notify_all();
  }
}

BlockConsole::Buffer::int_type BlockConsole::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

std::streamsize BlockConsole::Buffer::xsputn(const char* s, std::streamsize n) {
  std::unique_lock<std::mutex> lock(owner_.mutex_);
  owner_.rethrowFailure();
  owner_.append(s, static_cast<std::size_t>(n));
  owner_.queued(lock);
  return n;
}

// The first flush of the run (its start banner) is passed on at once, on the run's thread: a
// console that cannot be written stops the run where it starts. Without the thread, every
// flush is.
int BlockConsole::Buffer::sync() {
  std::unique_lock<std::mutex> lock(owner_.mutex_);
  owner_.rethrowFailure();
  if (owner_.threaded_ && owner_.firstFlushDone_) {
    owner_.flushAsked_ = true;
    return 0;
  }
  owner_.firstFlushDone_ = true;
  owner_.drained_.wait(lock, [this] { return !owner_.writing_; });  // in order with the thread
  std::vector<std::string> chunks;
  owner_.takeQueued(chunks);
  owner_.writeOut(chunks);  // under the lock: the thread writes nothing meanwhile
  return 0;
}

}  // namespace dravo::cli
