// SIGINT, SIGTERM and SIGHUP as a request to stop, for work that ends cleanly when asked (a
// survey writes no line after it, so its output holds whole lines only).
#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace dravo {

// While it lives, the three signals are blocked in this thread and in the threads it starts
// afterwards, and one thread of its own waits for them with sigwait(): the first sets
// request() to its number, later ones are taken and ignored. No handler runs, so no work is
// done in a signal handler and no thread is interrupted in a system call. Make it before any
// other thread is started. At its end, signals that came meanwhile are taken and the old mask
// put back.
class StopOnSignals {
 public:
  StopOnSignals();
  ~StopOnSignals();
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

  const std::atomic<int>& request() const { return request_; }

 private:
  std::atomic<int> request_{0};
  std::atomic<bool> ending_{false};
  sigset_t previous_;
  std::thread waiter_;
};

}  // namespace dravo
