// A read cache of one data file's records: copies of records exactly as they are on disk, so
// that a record read once is not read again. Like the key files' node cache it never holds a
// change that the file lacks: a record is put here after it was read in full, or after it was
// written through in full; a partial write (the free list link) patches a copy already held.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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
    bytes_.clear();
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
  const char* Record(uint32_t n) const { return bytes_.data() + Offset(n); }

  // Holds record n: record length bytes as they now stand on disk.
  void Put(uint32_t n, const char* record) {
    if (n == 0 || n > limit_) return;
    if (n >= held_.size()) {
      size_t size = held_.size() < 64 ? 64 : held_.size();
      while (size <= n) size *= 2;
      if (size > limit_ + 1) size = limit_ + 1;
      held_.resize(size, 0);
      bytes_.resize(size * static_cast<size_t>(record_length_));
    }
    std::memcpy(bytes_.data() + Offset(n), record, static_cast<size_t>(record_length_));
    held_[n] = 1;
  }
  // Bytes written at offset 0 of record n: a copy already held takes them.
  void Patch(uint32_t n, const char* bytes, size_t count) {
    if (Has(n)) std::memcpy(bytes_.data() + Offset(n), bytes, count);
  }
  void Drop(uint32_t n) {
    if (n < held_.size()) held_[n] = 0;
  }
  // Forgets every record (a write that ran into the next record).
  void Clear() { std::fill(held_.begin(), held_.end(), 0); }

 private:
  size_t Offset(uint32_t n) const { return size_t{n} * static_cast<size_t>(record_length_); }

  int record_length_ = 0;
  size_t limit_ = 0;
  std::vector<char> bytes_;
  std::vector<uint8_t> held_;
};

}  // namespace qm::store
