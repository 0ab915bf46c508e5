// Independent tasks on a pool of worker threads, their output put back in task order: each task
// writes entries into its own journal, and the calling thread applies them in the order of the
// tasks, the entries of the first unfinished task as they come (so its progress stays live),
// those of later tasks when their turn comes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace dravo::parallel {

// One piece of a task's output: a channel chosen by the caller and its text.
struct Entry {
  int channel = 0;
  std::string text;
};

// Thrown by Journal::append inside a task whose output the run no longer needs (a task before
// it stopped the run); the worker ends the task quietly.
struct TaskCancelled {};

// The output of one task. Written by the worker running the task, read by the calling thread.
class Journal {
 public:
  // Appends one entry, or throws TaskCancelled when the run has been cancelled.
  void append(int channel, std::string text);

 private:
  friend class OrderedRun;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Entry> entries_;  // appended and not yet taken
  bool done_ = false;
  std::exception_ptr failure_;  // how the task ended, when by an exception
  const std::atomic<bool>* cancelled_ = nullptr;
};

// task(worker, k, journal) runs task k (0 <= k < count) on worker thread `worker`
// (0 <= worker < threads), so that the caller can keep one working state per worker.
using Task = std::function<void(int worker, std::size_t k, Journal& journal)>;
using Apply = std::function<void(const Entry& entry)>;

// Runs tasks 0 .. count-1 on `threads` workers, never more than `window` tasks past the first
// task whose output is not yet applied (this bounds the output held by finished tasks), and
// calls apply on the calling thread for every entry, in task order. When a task ends by an
// exception, its entries are applied, then the tasks after it are cancelled (none of their
// output is applied), the workers joined and the exception rethrown here, exactly where a
// serial run would have stopped. An exception from apply ends the run the same way.
void runOrdered(std::size_t count, int threads, std::size_t window, const Task& task,
                const Apply& apply);

}  // namespace dravo::parallel
