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
  // Appends one entry, or throws TaskCancelled when the run has been cancelled. An urgent
  // entry of the task being applied is applied at once; the others may wait for the next
  // urgent one or the end of the task (a wake-up of the applying thread costs more than an
  // entry).
  void append(int channel, std::string text, bool urgent = true);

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

// Where the output goes, on the calling thread, in task order.
class Sink {
 public:
  virtual ~Sink() = default;
  // Entries of task k taken at one time, in order: those of a task that has finished come in
  // one batch.
  virtual void apply(std::size_t k, const std::vector<Entry>& batch) = 0;
  // Task k has ended, after its last batch; stopped: by an exception, rethrown after this.
  virtual void end(std::size_t k, bool stopped) = 0;
};

// Runs tasks 0 .. count-1 on `threads` workers, never more than `window` tasks past the first
// task whose output is not yet applied (this bounds the output held by finished tasks), and
// hands their entries to the sink on the calling thread, in task order. When a task ends by an
// exception, its entries are applied, then the tasks after it are cancelled (none of their
// output is applied), the workers joined and the exception rethrown here, exactly where a
// serial run would have stopped. An exception from the sink ends the run the same way.
void runOrdered(std::size_t count, int threads, std::size_t window, const Task& task,
                Sink& sink);

}  // namespace dravo::parallel
