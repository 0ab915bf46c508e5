// The pool behind runOrdered: a ring of `window` journals, task k writing into journal
// k % window; a worker takes the next task only while it lies within the window of the task
// being applied, so a journal is reused only after its task was applied and the journal
// emptied.
#include "driver/parallel/ordered_runner.h"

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

class OrderedRun {
 public:
  OrderedRun(std::size_t count, std::size_t window, const Task& task)
      : count_(count), window_(window), task_(task), ring_(new Journal[window]) {
    for (std::size_t i = 0; i < window_; ++i) ring_[i].cancelled_ = &cancelled_;
  }

  ~OrderedRun() { stopWorkers(); }

  void start(int threads) {
    for (int w = 0; w < threads; ++w) {
      try {
        workers_.emplace_back([this, w] { work(w); });
      } catch (const std::system_error&) {
        if (workers_.empty()) throw;  // no thread at all: a system failure
        break;                        // fewer threads than asked: the run goes on with them
      }
    }
  }

  void applyAll(Sink& sink) {
    for (std::size_t k = 0; k < count_; ++k) {
      Journal& j = ring_[k % window_];
      std::vector<Entry> batch;
      std::exception_ptr failure;
      for (bool done = false; !done;) {
        {
          std::unique_lock<std::mutex> lock(j.mutex_);
          j.changed_.wait(lock, [&] { return !j.entries_.empty() || j.done_; });
          batch.swap(j.entries_);
          done = j.done_;  // set after the task's last entry: the batch then holds all the rest
          failure = j.failure_;
        }
        if (!batch.empty()) sink.apply(k, batch);
        batch.clear();
      }
      sink.end(k, failure != nullptr);
      if (failure) std::rethrow_exception(failure);
      {
        std::lock_guard<std::mutex> lock(j.mutex_);
        j.done_ = false;
        j.failure_ = nullptr;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++head_;
      }
      room_.notify_one();  // room for one more task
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
  const std::size_t count_;
  const std::size_t window_;
  const Task& task_;
  std::unique_ptr<Journal[]> ring_;
  std::vector<std::thread> workers_;

  std::mutex mutex_;  // guards next_, head_, stop_
  std::condition_variable room_;
  std::size_t next_ = 0;  // the next task to start
  std::size_t head_ = 0;  // the task being applied
  bool stop_ = false;
  std::atomic<bool> cancelled_{false};  // read by every task at each entry

  void work(int w) {
    for (;;) {
      std::size_t k;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return stop_ || next_ >= count_ || next_ < head_ + window_; });
        if (stop_ || next_ >= count_) return;
        k = next_++;
      }
      Journal& j = ring_[k % window_];
      std::exception_ptr failure;
      try {
        task_(w, k, j);
      } catch (const TaskCancelled&) {
        // the run stopped before this task: its output is not wanted
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(j.mutex_);
      j.failure_ = failure;
      j.done_ = true;
      j.changed_.notify_one();
    }
  }
};

void runOrdered(std::size_t count, int threads, std::size_t window, const Task& task,
                Sink& sink) {
  if (count == 0) return;
  window = std::max<std::size_t>(window, 1);
  OrderedRun run(count, window, task);
  const std::size_t wanted = static_cast<std::size_t>(std::max(threads, 1));
  run.start(static_cast<int>(std::min(count, wanted)));
  run.applyAll(sink);  // on an exception the destructor cancels and joins the workers
}

}  // namespace dravo::parallel
