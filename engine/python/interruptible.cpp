// The wait of a Python caller for work in C++: timed waits on the work's condition, with the
// signal handlers run between them (Python has no way to wake a thread blocked in C++ when a
// signal comes).
#include "interruptible.h"

#include <chrono>
#include <exception>
#include <thread>

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace dravo::python {

namespace {

// How long Ctrl+C may wait to be noticed.
constexpr std::chrono::milliseconds SIGNAL_CHECK_INTERVAL{50};

}  // namespace

void waitInterruptibly(std::mutex& mutex, std::condition_variable& changed,
                       const std::function<bool()>& ready) {
  for (;;) {
    {
      // The lock goes before the GIL is taken back: a thread that holds the GIL never waits
      // for `mutex`.
      const py::gil_scoped_release released;
      std::unique_lock<std::mutex> lock(mutex);
      if (changed.wait_for(lock, SIGNAL_CHECK_INTERVAL, ready)) return;
    }
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  }
}

void runInterruptibly(const std::function<void(const std::atomic<bool>& stop)>& work) {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  std::exception_ptr failure;
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    try {
      work(stop);
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
    changed.notify_all();
  });
  const auto join = [&worker] {
    const py::gil_scoped_release released;
    worker.join();
  };
  try {
    waitInterruptibly(mutex, changed, [&done] { return done; });
  } catch (...) {
    stop = true;
    join();
    throw;
  }
  join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace dravo::python
