// Work in C++ that a Python caller can interrupt: the work runs on a thread of its own while
// the calling Python thread waits without the GIL (other Python threads run meanwhile), waking
// a few times a second to let Python run its signal handlers. A handler that raises
// (KeyboardInterrupt on Ctrl+C) asks the work to stop, and the exception reaches the caller
// once the work has ended.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace dravo::python {

// Waits until `ready()` (checked under `mutex`, woken by `changed`) with the GIL released.
// Throws pybind11::error_already_set when a signal handler raised meanwhile. Call with the GIL
// held and `mutex` not locked.
void waitInterruptibly(std::mutex& mutex, std::condition_variable& changed,
                       const std::function<bool()>& ready);

// Runs work(stop) to its end on a thread of its own and rethrows what it threw. When a signal
// handler raises, `stop` turns true, the work is expected to end soon after, and the handler's
// exception is thrown once it has.
void runInterruptibly(const std::function<void(const std::atomic<bool>& stop)>& work);

}  // namespace dravo::python
