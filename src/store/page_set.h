// A set of page numbers kept as a bitmap: adding a page costs no allocation and no walk down a
// tree, which matters on the commit path, where every page of every commit is added; the pages
// are visited in page order, as a write-back wants them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm::store {

class PageSet {
 public:
  void Insert(uint32_t n) {
    const size_t word = n / 64;
    if (word >= words_.size()) words_.resize(word + 1, 0);
    const uint64_t bit = uint64_t{1} << (n % 64);
    if ((words_[word] & bit) == 0) {
      words_[word] |= bit;
      count_++;
    }
  }
  void Erase(uint32_t n) {
    const size_t word = n / 64;
    if (word >= words_.size()) return;
    const uint64_t bit = uint64_t{1} << (n % 64);
    if ((words_[word] & bit) != 0) {
      words_[word] &= ~bit;
      count_--;
    }
  }
  bool Contains(uint32_t n) const {
    const size_t word = n / 64;
    return word < words_.size() && (words_[word] >> (n % 64) & 1) != 0;
  }
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  void Clear() {
    words_.clear();
    count_ = 0;
  }
  // Calls visit(n) for the smallest `limit` members, in increasing order.
  template <class Visit>
  void VisitFirst(size_t limit, Visit visit) const {
    size_t seen = 0;
    for (size_t word = 0; word < words_.size() && seen < limit; ++word) {
      for (uint64_t bits = words_[word]; bits != 0 && seen < limit; bits &= bits - 1) {
        visit(static_cast<uint32_t>(word * 64 + static_cast<size_t>(std::countr_zero(bits))));
        seen++;
      }
    }
  }

 private:
  std::vector<uint64_t> words_;
  size_t count_ = 0;
};

}  // namespace qm::store
