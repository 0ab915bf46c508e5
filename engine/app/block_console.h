// The console of a run passed on by a thread of its own: what the run writes (through stream(),
// or with put()) is queued in order and written to the real console in blocks, at the latest
// 50 ms after it was written, so that a run of millions of lines costs the run's thread no
// write call per line, and a front end reading the console still sees the progress as it
// happens.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dravo::cli {

class BlockConsole {
 public:
  static constexpr std::chrono::milliseconds PERIOD{50};
  explicit BlockConsole(std::ostream& console);
  ~BlockConsole();  // what is left is passed on (a failure then is not reported)
  BlockConsole(const BlockConsole&) = delete;
  BlockConsole& operator=(const BlockConsole&) = delete;

  std::ostream& stream() { return stream_; }
  // A text queued after everything written before it, and passed on as a flush of the run
  // would be. It is copied: the block being filled then holds it, and the text stays with its
  // maker (a worker thread, which frees it more cheaply than the console's thread would).
  void put(std::string_view text);
  // Passes on everything written and ends the thread (what is written after is passed on at
  // each flush); throws what the console threw (a console that fails is a failure of the run).
  void finish();

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(BlockConsole& owner) : owner_(owner) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;  // a flush of the run

   private:
    BlockConsole& owner_;
  };

  void append(const char* s, std::size_t n);  // with the lock held
  // The queue into `chunks` (empty: its room goes to the queue); with the lock held.
  void takeQueued(std::vector<std::string>& chunks);
  void queued(std::unique_lock<std::mutex>& lock);  // after text was queued, with the lock held
  void writeOut(std::vector<std::string>& chunks);  // on the console, without the lock
  void run();                                       // the thread's loop
  void rethrowFailure();                            // with the lock held

  std::ostream& console_;
  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;     // the thread: text to pass on, or the end
  std::condition_variable drained_;  // the run's thread: room in the queue
  std::vector<std::string> chunks_;  // queued, in order
  std::vector<std::string> spare_;   // chunks written, empty, kept for their room
  bool lastOpen_ = false;            // the last chunk takes what stream() writes
  std::size_t queuedBytes_ = 0;
  bool flushAsked_ = false;   // a flush of the run since the thread last passed text on
  bool stopping_ = false;
  bool writing_ = false;      // the thread is writing what it took
  bool threaded_ = true;      // the thread runs (else the run's thread writes)
  bool firstFlushDone_ = false;
  std::exception_ptr failure_;  // met by the thread, for the run's thread
  Buffer buffer_{*this};
  std::ostream stream_{&buffer_};
  std::thread thread_;
};

}  // namespace dravo::cli
