// What a worker made, handed back to that worker to be destroyed there. The C library's
// allocator keeps an arena a thread; a block freed by another thread goes back to its arena
// under the arena's lock, against the owner's own allocations, and the cache lines of the
// block travel twice. A run of many small elements on every processor lost a twentieth of
// its processor time that way when the calling thread or the next worker freed what a worker
// had made.
#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace dravo::parallel {

template <class T>
class ReturnBins {
 public:
  explicit ReturnBins(std::size_t workers) : bins_(workers) {}

  // Any thread: `item` waits in the bin of `worker`.
  void giveBack(int worker, T&& item) {
    Bin& bin = bins_[static_cast<std::size_t>(worker)];
    std::lock_guard<std::mutex> lock(bin.mutex);
    bin.items.push_back(std::move(item));
  }

  // On `worker` only: destroys what was given back to it. The two lists trade places, so
  // both keep their room and neither thread allocates once they have grown.
  void drop(int worker) {
    Bin& bin = bins_[static_cast<std::size_t>(worker)];
    {
      std::lock_guard<std::mutex> lock(bin.mutex);
      if (bin.items.empty()) return;
      bin.items.swap(bin.taken);
    }
    bin.taken.clear();
  }

 private:
  // A cache line each: the bins of two workers are never written side by side.
  struct alignas(64) Bin {
    std::mutex mutex;
    std::vector<T> items;  // given back, guarded by the mutex
    std::vector<T> taken;  // the worker's own, being destroyed
  };
  std::vector<Bin> bins_;
};

}  // namespace dravo::parallel
