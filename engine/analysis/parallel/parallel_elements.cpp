// Elements explored side by side. A worker explores an element on working records of its own
// (exploreElement builds them) and does what the work wants done beside it (ElementWork::
// explore); the texts it posts as it goes go into the element's journal, the finished element
// into the element's place of the ring; this thread takes them in element order, so that
// everything comes out as in the serial loop and this thread's share of the work stays small
// beside the workers'.
#include "analysis/parallel/parallel_elements.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/parallel/ordered_runner.h"
#include "analysis/parallel/return_bins.h"

namespace dravo {

namespace {

// The texts of an element of the serial loop, straight to the work.
class DirectRelay : public Relay {
 public:
  DirectRelay(ElementWork& work, std::size_t k) : work_(work), k_(k) {}
  void post(int channel, std::string text, bool) override {
    work_.relayed(k_, channel, std::move(text));
  }

 private:
  ElementWork& work_;
  const std::size_t k_;
};

// The texts of an element in flight, into its journal, those of a channel one after the other
// joined while they wait.
class JournalRelay : public Relay {
 public:
  explicit JournalRelay(parallel::Journal& journal) : journal_(journal) {}
  void post(int channel, std::string text, bool urgent) override {
    journal_.join(channel, std::move(text), urgent);
  }

 private:
  parallel::Journal& journal_;
};

// The end of the loop asked for by take().
struct LoopEnds {};

// A finished element waiting for its turn, and the worker that explored it.
struct Finished {
  std::optional<ElementResult> result;
  int worker = 0;
};

// The journals and finished elements, taken on this thread in element order.
class ElementOutput : public parallel::Sink {
 public:
  ElementOutput(std::vector<Finished>& ring, parallel::ReturnBins<ElementResult>& spent,
                ElementWork& work)
      : ring_(ring), spent_(spent), work_(work) {}

  void apply(std::size_t k, std::vector<parallel::Entry>& batch) override {
    for (parallel::Entry& e : batch) work_.relayed(k, e.channel, std::move(e.text));
  }

  void end(std::size_t k, bool stopped) override {
    Finished& f = ring_[k % ring_.size()];
    const bool goOn = stopped || work_.take(k, std::move(*f.result));
    // What is left of the element is freed by the worker that made it, not by this thread,
    // which takes every element.
    if (!stopped) spent_.giveBack(f.worker, std::move(*f.result));
    if (!goOn) throw LoopEnds{};
  }

 private:
  std::vector<Finished>& ring_;
  parallel::ReturnBins<ElementResult>& spent_;
  ElementWork& work_;
};

}  // namespace

void exploreInOrder(std::size_t count, ElementWork& work) {
  for (std::size_t k = 0; k < count; ++k) {
    DirectRelay relay(work, k);
    if (!work.take(k, work.explore(0, k, relay))) return;
  }
}

void exploreInParallel(std::size_t count, int threads, ElementWork& work) {
  threads = static_cast<int>(std::min(count, static_cast<std::size_t>(std::max(threads, 1))));
  // Finished elements wait at most this many places behind the one being taken. They are held
  // as values (a few kilobytes each), so the workers may run far ahead: the calling thread,
  // which takes every element, is then seldom what they wait for on a busy machine.
  const std::size_t window = std::min(count, 256 * static_cast<std::size_t>(threads));
  std::vector<Finished> ring(window);
  parallel::ReturnBins<ElementResult> spent(static_cast<std::size_t>(threads));

  const parallel::Task task = [&](int worker, std::size_t k, parallel::Journal& journal) {
    spent.drop(worker);
    JournalRelay relay(journal);
    Finished& f = ring[k % window];
    f.result = work.explore(worker, k, relay);
    f.worker = worker;
  };

  ElementOutput sink(ring, spent, work);
  try {
    parallel::runOrdered(count, threads, window, task, sink);
  } catch (const LoopEnds&) {
    // take() ended the loop after an element: the workers were cancelled and joined
  }
}

}  // namespace dravo
