// A set of index triples for the membership tests of the search (explored, seen and candidate
// lists): a hash set kept beside the ordered list, giving the same answer as a linear search of
// the list without its quadratic cost. Open addressing with linear probing in a power-of-two
// table that is never more than half full, so every probe sequence ends at a free slot. A free
// slot holds a triple no search meets, (INT_MIN, INT_MIN, INT_MIN); that triple itself is kept
// in a flag, so the set still holds any triple. One array of slots: a probe reads one place.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/types.h"

namespace dravo {
namespace search_detail {

class TripleSet {
 public:
  // Room for `expected` triples before the first growth.
  explicit TripleSet(std::size_t expected = 0) { reset(expected); }

  // Empties the set, with room for `expected` triples.
  void reset(std::size_t expected) {
    std::size_t cap = 16;
    while (cap < 2 * expected) cap *= 2;
    slots_.assign(cap, FREE);
    size_ = 0;
    hasFree_ = false;
  }

  bool contains(const Triple& t) const {
    if (same(t, FREE)) return hasFree_;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(t) & mask; !same(slots_[i], FREE); i = (i + 1) & mask)
      if (same(slots_[i], t)) return true;
    return false;
  }

  // Adds t; false when it was already in the set.
  bool insert(const Triple& t) {
    if (same(t, FREE)) {
      if (hasFree_) return false;
      hasFree_ = true;
      ++size_;
      return true;
    }
    if (2 * (size_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash(t) & mask;
    for (; !same(slots_[i], FREE); i = (i + 1) & mask)
      if (same(slots_[i], t)) return false;
    slots_[i] = t;
    ++size_;
    return true;
  }

  std::size_t size() const { return size_; }

 private:
  static constexpr Triple FREE{INT_MIN, INT_MIN, INT_MIN};
  std::vector<Triple> slots_;  // its size is the capacity, a power of two
  std::size_t size_ = 0;
  bool hasFree_ = false;  // the triple FREE is in the set

  // Component by component: cheaper than the library comparison of std::array.
  static bool same(const Triple& a, const Triple& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
  }

  // Multiplicative mixing of the three components; the high bits are the best mixed.
  static std::size_t hash(const Triple& t) {
    constexpr std::uint64_t K = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = static_cast<std::uint32_t>(t[0]);
    h = (h * K) ^ static_cast<std::uint32_t>(t[1]);
    h = (h * K) ^ static_cast<std::uint32_t>(t[2]);
    h *= K;
    return static_cast<std::size_t>(h >> 32);
  }

  void grow() {
    std::vector<Triple> old;
    old.swap(slots_);
    const bool hadFree = hasFree_;
    reset(old.size());  // twice the capacity: room for that many triples at half load
    for (const Triple& t : old)
      if (!same(t, FREE)) insert(t);
    if (hadFree) insert(FREE);
  }
};

}  // namespace search_detail
}  // namespace dravo
