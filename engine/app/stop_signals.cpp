#include "app/stop_signals.h"

#include <csignal>
#include <ctime>

namespace dravo {

namespace {

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

StopOnSignals::StopOnSignals() {
  const sigset_t set = stopSignals();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
  waiter_ = std::thread([this, set] {
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) != 0) continue;
      if (ending_.load()) return;
      int none = 0;
      request_.compare_exchange_strong(none, signal);
    }
  });
}

StopOnSignals::~StopOnSignals() {
  // The waiter is woken by a signal of the set sent to it alone; it sees that it is ending.
  ending_.store(true);
  pthread_kill(waiter_.native_handle(), SIGTERM);
  waiter_.join();
  // Signals sent to the process meanwhile are pending; taken here, they do not end the
  // process once unblocked.
  const sigset_t set = stopSignals();
  const timespec now{0, 0};
  while (sigtimedwait(&set, nullptr, &now) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace dravo
