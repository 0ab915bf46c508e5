// The console of a run written in large blocks: what the run writes is gathered and passed on
// to the real console when a block is full and at least every 50 ms while the run goes on (by a
// thread of its own), so that a run of millions of lines costs a write call per block, not per
// line, and a front end reading the console still sees the progress as it happens.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>

namespace dravo::cli {

class BlockConsole {
 public:
  static constexpr std::chrono::milliseconds PERIOD{50};
  explicit BlockConsole(std::ostream& console);
  ~BlockConsole();  // what is left is passed on (a failure then is not reported)
  // Passes on everything written; throws what the console threw, here or on the thread that
  // passes the text on (a console that fails is a failure of the run).
  void finish();
  BlockConsole(const BlockConsole&) = delete;
  BlockConsole& operator=(const BlockConsole&) = delete;

  std::ostream& stream() { return stream_; }

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(BlockConsole& owner) : owner_(owner) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;  // a flush of the run: passed on only once the period is over

   private:
    BlockConsole& owner_;
  };

  void append(const char* s, std::size_t n);
  void passOn(std::unique_lock<std::mutex>& lock);  // with the lock held; may throw
  void tick();
  void rethrowFailure();  // with the lock held: what the thread of the period met

  std::ostream& console_;
  std::mutex mutex_;  // guards everything below and the writes to console_
  std::condition_variable stop_;
  bool stopping_ = false;
  bool ticking_ = true;  // the thread that passes the text on every period runs
  std::string pending_;
  std::exception_ptr failure_;  // met by the thread of the period, for the run's thread
  std::chrono::steady_clock::time_point lastPassed_;
  Buffer buffer_{*this};
  std::ostream stream_{&buffer_};
  std::thread ticker_;
};

}  // namespace dravo::cli
