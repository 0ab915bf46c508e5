#include "app/block_console.h"

#include <locale>
#include <system_error>
#include <utility>

namespace dravo::cli {

namespace {
constexpr std::size_t BLOCK = 1 << 16;
}

// The first flush of the run is passed on at once: a console that cannot be written stops the
// run where it starts.
BlockConsole::BlockConsole(std::ostream& console)
    : console_(console), lastPassed_(std::chrono::steady_clock::now() - 2 * PERIOD) {
  stream_.imbue(std::locale::classic());
  stream_.exceptions(std::ios::badbit);  // what the console throws reaches the run
  try {
    ticker_ = std::thread([this] { tick(); });
  } catch (const std::system_error&) {
    ticking_ = false;  // no thread to be had: every flush of the run is passed on
  }
}

BlockConsole::~BlockConsole() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_one();
  if (ticker_.joinable()) ticker_.join();
  std::unique_lock<std::mutex> lock(mutex_);
  try {
    if (!failure_) passOn(lock);
  } catch (...) {
    // the run is over and has said how it ended
  }
}

void BlockConsole::finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_one();
  if (ticker_.joinable()) ticker_.join();
  std::unique_lock<std::mutex> lock(mutex_);
  rethrowFailure();
  passOn(lock);
}

void BlockConsole::rethrowFailure() {
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void BlockConsole::append(const char* s, std::size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  rethrowFailure();
  pending_.append(s, n);
  if (pending_.size() >= BLOCK) passOn(lock);
}

void BlockConsole::passOn(std::unique_lock<std::mutex>&) {
  if (!pending_.empty()) {
    console_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
  }
  console_.flush();
  lastPassed_ = std::chrono::steady_clock::now();
}

void BlockConsole::tick() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    stop_.wait_for(lock, PERIOD);
    if (failure_ || pending_.empty()) continue;
    try {
      passOn(lock);
    } catch (...) {
      failure_ = std::current_exception();
      pending_.clear();
    }
  }
}

BlockConsole::Buffer::int_type BlockConsole::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  owner_.append(&ch, 1);
  return c;
}

std::streamsize BlockConsole::Buffer::xsputn(const char* s, std::streamsize n) {
  owner_.append(s, static_cast<std::size_t>(n));
  return n;
}

int BlockConsole::Buffer::sync() {
  std::unique_lock<std::mutex> lock(owner_.mutex_);
  owner_.rethrowFailure();
  if (!owner_.ticking_ || std::chrono::steady_clock::now() - owner_.lastPassed_ >= PERIOD)
    owner_.passOn(lock);
  return 0;
}

}  // namespace dravo::cli
