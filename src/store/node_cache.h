// A read cache of one key file's nodes, beside the node buffer: copies of blocks exactly as they
// are on disk, so that a node read once is not read again. It never holds a change that the file
// lacks: the key file puts a node here only after reading it, or after writing it through.
//
// Each copy remembers whether it passed the node checks. A copy that came from a write is checked
// the first time it is read, as a block read from disk would be.
//
// The copies are kept in chunks taken as nodes are first put (cache_chunks.h), so that the
// first reads of a large key file cost the room of what they bring in.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "store/cache_chunks.h"
#include "store/key_layout.h"

namespace qm::store {

// Nodes with numbers up to this are cached by default: every node a key file can hold (16-bit
// node numbers), at most 32 MiB per key file, taken only as nodes are read or written.
constexpr int kDefaultNodeCacheNodes = 0xFFFF;

class NodeCache {
 public:
  // limit: nodes 1..limit are cached; 0 leaves only the node buffer (one node per key file).
  void Reset(int limit) {
    limit_ = limit < 0 ? 0 : limit;
    blocks_.Reset(static_cast<size_t>(kBlockSize));
    state_.clear();
  }

  bool Has(uint16_t n) const { return n < state_.size() && state_[n] != kAbsent; }
  bool Checked(uint16_t n) const { return n < state_.size() && state_[n] == kChecked; }
  // The cached block n (Has(n) must hold): kBlockSize bytes.
  const uint8_t* Block(uint16_t n) const { return reinterpret_cast<const uint8_t*>(blocks_.At(n)); }

  // Holds block n as it now stands on disk; checked says whether it passed the node checks.
  void Put(uint16_t n, const uint8_t* block, bool checked) {
    if (n == 0 || n > limit_) return;
    if (n >= state_.size()) {
      // One byte a node: doubling it costs little next to the blocks.
      size_t size = state_.size() < 64 ? 64 : state_.size();
      while (size <= n) size *= 2;
      if (size > size_t(limit_) + 1) size = size_t(limit_) + 1;
      state_.resize(size, kAbsent);
    }
    std::memcpy(blocks_.Take(n), block, kBlockSize);
    state_[n] = checked ? kChecked : kUnchecked;
  }
  void MarkChecked(uint16_t n) {
    if (Has(n)) state_[n] = kChecked;
  }
  // The room taken for blocks, in bytes: at most the limit's blocks and one chunk.
  size_t BytesTaken() const { return blocks_.BytesTaken(); }
  // Forgets block n (a failed write leaves its bytes on disk unknown).
  void Drop(uint16_t n) {
    if (n < state_.size()) state_[n] = kAbsent;
  }

 private:
  enum : uint8_t { kAbsent, kUnchecked, kChecked };
  int limit_ = 0;
  CacheChunks blocks_;
  std::vector<uint8_t> state_;
};

}  // namespace qm::store
