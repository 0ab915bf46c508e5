// The elements of a record explored one after the other or by several threads, handed on in
// element order either way: the thread that explores an element also does what the caller
// wants done beside it, and the calling thread only takes the elements in order.
#pragma once

#include <cstddef>
#include <string>

#include "dravolimetry/analysis.h"
#include "dravolimetry/result.h"

namespace dravo {

// The work of the element loop on the elements 0 .. count-1 of a record (k: the place of an
// element among the record's tasks).
class ElementWork {
 public:
  virtual ~ElementWork() = default;
  // On the thread exploring element k: `worker` (0 <= worker < the threads) names that thread,
  // so that each keeps a working state of its own; texts posted to `relay` come back to
  // relayed() in element order.
  virtual ElementResult explore(int worker, std::size_t k, Relay& relay) = 0;
  // On the calling thread, in element order: a text element k posted, then the element itself.
  // take() returns false to end the loop after this element (its elements after it are not
  // taken, those being explored are cancelled).
  virtual void relayed(std::size_t k, int channel, std::string&& text) = 0;
  virtual bool take(std::size_t k, ElementResult&& result) = 0;
};

// The serial loop: each element explored and taken before the next, on this thread.
void exploreInOrder(std::size_t count, ElementWork& work);

// Explores the elements with `threads` worker threads and takes every element on this thread
// in element order: the texts of the first element not yet taken as they come, the others
// when their turn comes. An exception in an element or in take() ends the loop there and is
// thrown again here.
void exploreInParallel(std::size_t count, int threads, ElementWork& work);

}  // namespace dravo
