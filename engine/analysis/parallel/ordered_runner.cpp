// The pool behind runGroups and runOrdered: a ring of the groups of the window, each with a
// journal per task (its lead's, and those of the tasks after it once it has returned); a
// worker takes the first task in output order that may start, so the work nearest to the
// output goes first and later groups' leads fill the gaps.
#include "analysis/parallel/ordered_runner.h"

#include "analysis/parallel/return_bins.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>

namespace dravo::parallel {

void Journal::append(int channel, std::string text, bool urgent) {
  if (cancelled_ && cancelled_->load()) throw TaskCancelled{};
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(Entry{channel, std::move(text)});
  if (urgent) changed_.notify_one();
}

void Journal::join(int channel, std::string text, bool urgent) {
  if (cancelled_ && cancelled_->load()) throw TaskCancelled{};
  std::lock_guard<std::mutex> lock(mutex_);
  if (!entries_.empty() && entries_.back().channel == channel)
    entries_.back().text += text;
  else
    entries_.push_back(Entry{channel, std::move(text)});
  if (urgent) changed_.notify_one();
}

class GroupRun {
 public:
  GroupRun(std::size_t count, int threads, Window window, Applied applied, GroupWork& work)
      : count_(count), window_(window), byGroup_(applied == Applied::ByGroup),
        leadsAlone_(work.leadsAlone()), work_(work),
        ringSize_(std::min(count, window.groups)), ring_(new Group[ringSize_]),
        spent_(static_cast<std::size_t>(std::max(threads, 1))) {
    while (opened_ < ringSize_) openGroup();
  }

  ~GroupRun() { stopWorkers(); }

  void start(int threads) {
    // Applied as it comes, a worker waiting for room is woken once room for this many tasks has
    // been made, and wakes the next waiting worker itself once it has taken one: the calling
    // thread, which applies every task, then pays a wake-up for every few tasks, not for each.
    wakeBatch_ = byGroup_ ? 1 : std::min<std::size_t>(static_cast<std::size_t>(threads),
                                                       std::max<std::size_t>(window_.tasks / 2, 1));
    for (int w = 0; w < threads; ++w) {
      try {
        workers_.emplace_back([this, w] { work(w); });
      } catch (const std::system_error&) {
        if (workers_.empty()) throw;  // no thread at all: a system failure
        break;                        // fewer threads than asked: the run goes on with them
      }
    }
  }

  void applyAll(GroupSink& sink) {
    for (std::size_t g = 0; g < count_; ++g) {
      // Only this thread opens and closes groups, and a group's journals are all made before
      // its lead's journal says it is done: the journals are reached without the lock.
      Group& group = at(g);
      if (byGroup_) {
        std::unique_lock<std::mutex> lock(mutex_);
        groupEnded_.wait(lock, [&] { return group.known && group.ended > group.follow; });
      }
      for (std::size_t task = 0;; ++task) {
        applyTask(g, task, group.journal(task), sink);
        bool last, wakeOne = false;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          --started_;
          last = task >= group.follow;  // known: its lead has been applied
          if (last) {
            --opened_;
            ++head_;
            if (opened_ > 0) startedAhead_ -= at(head_).next;  // now the group applied next
            if (head_ + opened_ < count_) openGroup();
          }
          wakeOne = waitingForRoom_ > 0 && roomFor(wakeBatch_);
        }
        // Room for more tasks, or a new group's lead; applied by group, every task of the
        // group applied next may start.
        if (last && byGroup_)
          room_.notify_all();
        else if (byGroup_ || wakeOne)
          room_.notify_one();
        if (last) break;
      }
    }
  }

  // Cancels what is left, wakes and joins every worker.
  void stopWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    cancelled_ = true;
    room_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
  }

 private:
  struct Group {
    bool known = false;      // the lead has returned: `follow` holds
    std::size_t follow = 0;  // the tasks after the lead
    std::size_t next = 0;    // the next task to start (0: the lead)
    std::size_t ended = 0;   // tasks ended (counted when applied by group)
    Journal lead;
    std::unique_ptr<Journal[]> followers;  // made when the lead returns
    bool open() const { return next == 0 || (known && next <= follow); }
    Journal& journal(std::size_t task) { return task == 0 ? lead : followers[task - 1]; }
  };

  const std::size_t count_;
  const Window window_;
  const bool byGroup_;
  const bool leadsAlone_;  // every group is known at once: its lead and nothing after it
  GroupWork& work_;
  // The groups of the window in a ring: group g in place g % ringSize_, made again for the
  // group after the window once its group has been applied.
  const std::size_t ringSize_;
  std::unique_ptr<Group[]> ring_;
  // The batches applied, with what the sink left of their entries, back to the worker that
  // appended them (made on a worker, they are freed on it).
  ReturnBins<std::vector<Entry>> spent_;
  std::vector<std::thread> workers_;

  std::mutex mutex_;  // guards everything below but cancelled_
  std::condition_variable room_;
  std::condition_variable groupEnded_;  // the calling thread waits on it when applying by group
  std::size_t opened_ = 0;      // the groups head_ .. head_ + opened_ - 1 are in the ring
  std::size_t head_ = 0;        // the group being applied
  std::size_t firstOpen_ = 0;   // every group before it has started all its tasks
  std::size_t started_ = 0;     // tasks started and not yet applied
  std::size_t startedAhead_ = 0;  // of them, those of the groups after the one being applied
  std::size_t leading_ = 0;     // leads running
  std::size_t waitingForRoom_ = 0;  // workers asleep in work() until a task may start
  std::size_t wakeBatch_ = 1;       // see start()
  bool stop_ = false;
  std::atomic<bool> cancelled_{false};  // read by every task at each entry

  Group& at(std::size_t g) { return ring_[g % ringSize_]; }

  void wakeOneWaitingForRoom() {
    bool wake;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      wake = waitingForRoom_ > 0 && roomFor(1);
    }
    if (wake) room_.notify_one();
  }

  // The window holds room for `n` more tasks (of the tasks that count against it).
  bool roomFor(std::size_t n) const {
    const std::size_t waiting = byGroup_ ? startedAhead_ : started_;
    return waiting + n <= window_.tasks;
  }

  void openGroup() {
    Group& group = at(head_ + opened_++);
    group.known = leadsAlone_;
    group.follow = group.next = group.ended = 0;
    group.followers.reset();
    group.lead.done_ = false;
    group.lead.failure_ = nullptr;
    group.lead.cancelled_ = &cancelled_;
  }

  // The first task in output order that may start, taken: false when none may now.
  bool take(std::size_t& g, std::size_t& task) {
    firstOpen_ = std::max(firstOpen_, head_);
    while (firstOpen_ < head_ + opened_) {
      const Group& group = at(firstOpen_);
      if (group.known && group.next > group.follow) {
        ++firstOpen_;
        continue;
      }
      break;
    }
    for (std::size_t i = firstOpen_ - head_; i < opened_; ++i) {
      Group& group = at(head_ + i);
      if (!group.open()) continue;  // its lead runs, or every task has started
      // A full window never holds the run up: the task applied next is started (a worker
      // takes tasks in output order, and a lead returns before it is applied), and applying
      // it makes room for the next. Applied by group, the tasks of the group applied next are
      // not counted: none of them is applied before all have ended.
      const std::size_t waiting = byGroup_ ? startedAhead_ : started_;
      if (waiting >= window_.tasks && !(byGroup_ && i == 0)) return false;
      g = head_ + i;
      task = group.next++;
      ++started_;
      if (i != 0) ++startedAhead_;
      if (task == 0 && !leadsAlone_) ++leading_;
      return true;
    }
    return false;
  }

  // Every task has started, and no lead that runs can add more.
  bool allStarted() const {
    if (leading_ != 0 || head_ + opened_ != count_) return false;
    for (std::size_t g = head_; g < head_ + opened_; ++g)
      if (ring_[g % ringSize_].open()) return false;
    return true;
  }

  void work(int w) {
    for (;;) {
      std::size_t g = 0, task = 0;
      Journal* journal;
      bool wakeNext = false;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        bool took = false;
        while (!(stop_ || (took = take(g, task)) || allStarted())) {
          ++waitingForRoom_;
          room_.wait(lock);
          --waitingForRoom_;
        }
        if (stop_ || !took) return;
        journal = &at(g).journal(task);
        wakeNext = !byGroup_ && waitingForRoom_ > 0 && roomFor(1);
      }
      if (wakeNext) room_.notify_one();  // the wake-up passed on (start())
      // Out of the lock, which every worker takes for every task: the journal's line is likely
      // the applying thread's. The applying thread reads it once it has seen an entry.
      journal->worker_ = w;
      spent_.drop(w);
      std::exception_ptr failure;
      std::size_t follow = 0;
      try {
        if (task == 0)
          follow = work_.lead(w, g, *journal);
        else
          work_.follow(w, g, task, *journal);
      } catch (const TaskCancelled&) {
        // the run stopped before this task: its output is not wanted
      } catch (...) {
        failure = std::current_exception();
      }
      // Told before the journal says the task is done: until then its group stays in place.
      if ((task == 0 && !leadsAlone_) || byGroup_) {
        bool groupEnded, wake = false;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          Group& group = at(g);
          if (task == 0 && !leadsAlone_) {
            if (failure) follow = 0;
            if (follow > 0) group.followers.reset(new Journal[follow]);
            for (std::size_t k = 0; k < follow; ++k) group.followers[k].cancelled_ = &cancelled_;
            group.follow = follow;
            group.known = true;
            --leading_;
            wake = follow > 0 || allStarted();  // its tasks may start, or the workers end
          }
          groupEnded = ++group.ended > group.follow && group.known;
        }
        if (wake) room_.notify_all();
        if (byGroup_ && groupEnded) groupEnded_.notify_one();
      }
      std::lock_guard<std::mutex> lock(journal->mutex_);
      journal->failure_ = failure;
      journal->done_ = true;
      journal->changed_.notify_one();
    }
  }

  void applyTask(std::size_t g, std::size_t task, Journal& j, GroupSink& sink) {
    std::vector<Entry> batch;
    std::exception_ptr failure;
    for (bool done = false; !done;) {
      {
        std::unique_lock<std::mutex> lock(j.mutex_);
        if (j.entries_.empty() && !j.done_) {
          // About to wait: a wake-up held back for a batch is given now, since the task awaited
          // may need another that has yet to start.
          lock.unlock();
          wakeOneWaitingForRoom();
          lock.lock();
        }
        j.changed_.wait(lock, [&] { return !j.entries_.empty() || j.done_; });
        batch.swap(j.entries_);
        done = j.done_;  // set after the task's last entry: the batch then holds all the rest
        failure = j.failure_;
      }
      if (batch.empty()) continue;
      sink.apply(g, task, batch);
      spent_.giveBack(j.worker_, std::move(batch));  // the vector too: no allocation here
      batch.clear();
    }
    sink.end(g, task, failure != nullptr);
    if (failure) std::rethrow_exception(failure);
  }
};

void runGroups(std::size_t count, int threads, Window window, GroupWork& work, GroupSink& sink,
               Applied applied) {
  if (count == 0) return;
  window.groups = std::max<std::size_t>(window.groups, 1);
  window.tasks = std::max<std::size_t>(window.tasks, 1);
  GroupRun run(count, std::max(threads, 1), window, applied, work);
  run.start(std::max(threads, 1));
  run.applyAll(sink);  // on an exception the destructor cancels and joins the workers
}

namespace {

// Tasks of their own: groups of one task, a lead that nothing follows.
class SingleTasks : public GroupWork, public GroupSink {
 public:
  SingleTasks(const Task& task, Sink& sink) : task_(task), sink_(sink) {}
  std::size_t lead(int worker, std::size_t k, Journal& journal) override {
    task_(worker, k, journal);
    return 0;
  }
  void follow(int, std::size_t, std::size_t, Journal&) override {}
  bool leadsAlone() const override { return true; }
  void apply(std::size_t k, std::size_t, std::vector<Entry>& batch) override {
    sink_.apply(k, batch);
  }
  void end(std::size_t k, std::size_t, bool stopped) override { sink_.end(k, stopped); }

 private:
  const Task& task_;
  Sink& sink_;
};

}  // namespace

void runOrdered(std::size_t count, int threads, std::size_t window, const Task& task,
                Sink& sink) {
  SingleTasks tasks(task, sink);
  const std::size_t wanted = static_cast<std::size_t>(std::max(threads, 1));
  runGroups(count, static_cast<int>(std::min(count, wanted)), Window{window, window}, tasks,
            tasks);
}

}  // namespace dravo::parallel
