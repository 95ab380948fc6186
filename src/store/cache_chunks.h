// The room of a read cache: numbered slots of one size, kept in chunks of about kCacheChunkBytes
// that are taken only when a slot in them is first filled. A cache of a large file thus costs
// the memory of what it holds, taken a little at a time: no chunk is zero-filled, and nothing
// held is ever moved to make room.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace qm::store {

constexpr size_t kCacheChunkBytes = 64 * 1024;

class CacheChunks {
 public:
  // Forgets every slot and gives back their room; slots are slot_size bytes from now on.
  void Reset(size_t slot_size) {
    slot_size_ = slot_size > 0 ? slot_size : 1;
    per_chunk_ = slot_size_ < kCacheChunkBytes ? kCacheChunkBytes / slot_size_ : 1;
    chunks_.clear();
    chunks_.shrink_to_fit();
  }

  // Slot n's bytes, the chunk that holds it taken first when it has no room yet. What a slot
  // holds before it is first written is undefined.
  char* Take(size_t n) {
    const size_t chunk = n / per_chunk_;
    if (chunk >= chunks_.size()) chunks_.resize(chunk + 1);
    if (!chunks_[chunk]) chunks_[chunk] = std::make_unique_for_overwrite<char[]>(ChunkBytes());
    return At(n);
  }
  // Slot n's bytes in a chunk already taken.
  char* At(size_t n) const { return chunks_[n / per_chunk_].get() + (n % per_chunk_) * slot_size_; }

  // The room taken so far, in bytes.
  size_t BytesTaken() const {
    size_t taken = 0;
    for (const auto& chunk : chunks_) taken += chunk ? ChunkBytes() : 0;
    return taken;
  }

 private:
  size_t ChunkBytes() const { return per_chunk_ * slot_size_; }

  size_t slot_size_ = 1;
  size_t per_chunk_ = kCacheChunkBytes;
  std::vector<std::unique_ptr<char[]>> chunks_;
};

}  // namespace qm::store
