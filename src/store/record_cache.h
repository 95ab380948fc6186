// A read cache of one data file's records: copies of records exactly as they are on disk, so
// that a record read once is not read again. Like the key files' node cache it never holds a
// change that the file lacks: a record is put here after it was read in full, or after it was
// written through in full; a partial write (the free list link) patches a copy already held.
//
// The copies are kept in chunks taken as records are first put (cache_chunks.h), so that the
// first reads of a large file cost the room of what they bring in, never the whole budget.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/cache_chunks.h"

namespace qm::store {

// Bytes of records cached per data file by default (records 1..budget / record length).
constexpr int64_t kDefaultRecordCacheBytes = int64_t{64} << 20;
// A record missing from the cache is read with its neighbours, this many bytes at a time.
constexpr int kRecordReadAhead = 16384;

class RecordCache {
 public:
  // Caches records 1..budget_bytes / record_length; a budget of 0 caches nothing.
  void Reset(int64_t budget_bytes, int record_length) {
    record_length_ = record_length;
    limit_ = record_length > 0 && budget_bytes > 0
                 ? static_cast<size_t>(budget_bytes / record_length)
                 : 0;
    records_.Reset(record_length > 0 ? static_cast<size_t>(record_length) : 1);
    held_.clear();
  }

  bool Has(uint32_t n) const { return n < held_.size() && held_[n] != 0; }
  // True when record n is one the cache would keep.
  bool Covers(uint32_t n) const { return n >= 1 && n <= limit_; }
  // The records read together with record n: first .. first + count - 1, within 1..limit.
  void ReadAheadRange(uint32_t n, uint32_t* first, uint32_t* count) const {
    uint32_t per_read = static_cast<uint32_t>(std::max(1, kRecordReadAhead / record_length_));
    *first = (n - 1) / per_read * per_read + 1;
    *count = static_cast<uint32_t>(std::min<size_t>(per_read, limit_ + 1 - *first));
  }
  const char* Record(uint32_t n) const { return records_.At(n); }

  // Holds record n: record length bytes as they now stand on disk.
  void Put(uint32_t n, const char* record) {
    if (n == 0 || n > limit_) return;
    if (n >= held_.size()) {
      // One byte a record: doubling it costs little next to the records.
      size_t size = held_.size() < 64 ? 64 : held_.size();
      while (size <= n) size *= 2;
      if (size > limit_ + 1) size = limit_ + 1;
      held_.resize(size, 0);
    }
    std::memcpy(records_.Take(n), record, static_cast<size_t>(record_length_));
    held_[n] = 1;
  }
  // Bytes written at offset 0 of record n: a copy already held takes them.
  void Patch(uint32_t n, const char* bytes, size_t count) {
    if (Has(n)) std::memcpy(records_.At(n), bytes, count);
  }
  void Drop(uint32_t n) {
    if (n < held_.size()) held_[n] = 0;
  }
  // Forgets every record (a write that ran into the next record).
  void Clear() { std::fill(held_.begin(), held_.end(), 0); }

  // The room taken for records, in bytes: at most the budget and one chunk.
  size_t BytesTaken() const { return records_.BytesTaken(); }

 private:
  int record_length_ = 0;
  size_t limit_ = 0;
  CacheChunks records_;
  std::vector<uint8_t> held_;
};

}  // namespace qm::store
