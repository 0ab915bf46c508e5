// Independent tasks on a pool of worker threads, their output put back in task order: each task
// writes entries into its own journal, and the calling thread applies them in the order of the
// tasks, the entries of the first unfinished task as they come (so its progress stays live),
// those of later tasks when their turn comes. The tasks come in groups whose size shows only as
// the work goes (a file of a survey is read before its elements are known): the first task of a
// group says how many follow it, and the pool runs them beside the tasks of other groups.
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
// A cache line of its own: the journals of neighbouring tasks are written side by side by
// different workers.
class alignas(64) Journal {
 public:
  // Appends one entry, or throws TaskCancelled when the run has been cancelled. An urgent
  // entry of the task being applied is applied at once; the others may wait for the next
  // urgent one or the end of the task (a wake-up of the applying thread costs more than an
  // entry).
  void append(int channel, std::string text, bool urgent = true);
  // As append, but a text that follows an entry of the same channel not yet taken is joined to
  // it, for a sink to which texts of a channel are one text (a console): the applying thread
  // then takes one entry for the many texts a task writes while it waits for its turn.
  void join(int channel, std::string text, bool urgent = true);

 private:
  friend class GroupRun;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Entry> entries_;  // appended and not yet taken
  int worker_ = 0;              // the worker running the task, that gets its entries back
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
  // one batch. The sink may take their texts.
  virtual void apply(std::size_t k, std::vector<Entry>& batch) = 0;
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

// The work of a run in groups: group g starts with its lead task (task 0), which returns how
// many tasks follow it (tasks 1 .. n of the group); these start only after it has returned, and
// come before the tasks of group g + 1 in the order of the output.
class GroupWork {
 public:
  virtual ~GroupWork() = default;
  virtual std::size_t lead(int worker, std::size_t group, Journal& journal) = 0;
  virtual void follow(int worker, std::size_t group, std::size_t task, Journal& journal) = 0;
  // True when every lead returns 0 (groups of one task): the pool then needs no word from a
  // lead that has returned.
  virtual bool leadsAlone() const { return false; }
};

// Where the output of the groups goes, on the calling thread, in order: group by group, task by
// task within a group, as Sink has it.
class GroupSink {
 public:
  virtual ~GroupSink() = default;
  virtual void apply(std::size_t group, std::size_t task, std::vector<Entry>& batch) = 0;
  virtual void end(std::size_t group, std::size_t task, bool stopped) = 0;
};

// How far the workers may run ahead of the output applied: never more than `groups` groups
// from the first group not applied in full, never more than `tasks` tasks started and not yet
// applied (applied by group: in the groups after it). These bound what finished tasks hold
// while they wait for their turn.
struct Window {
  std::size_t groups = 1;
  std::size_t tasks = 1;
};

// When the calling thread applies the output of a task: as it comes (the entries of the first
// unfinished task while it runs, as runOrdered does), or once every task of its group has
// ended (the calling thread then wakes once a group, not once a task).
enum class Applied { AsItComes, ByGroup };

// Runs groups 0 .. count-1 on `threads` workers, each worker taking the first task in the
// order of the output that may start; stops, cancels and rethrows as runOrdered does.
void runGroups(std::size_t count, int threads, Window window, GroupWork& work, GroupSink& sink,
               Applied applied = Applied::AsItComes);

}  // namespace dravo::parallel
