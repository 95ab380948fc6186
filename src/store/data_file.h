// A data file: fixed-length records numbered from 1 behind a 32-byte header, with a free list of
// deleted record numbers that later additions reuse, last freed first.
//
// DataFileHeader (file offset 0, 32 bytes, numbers little-endian):
//   offset size  content
//   0      1     signature "S"
//   1      2     record length (3 or more)
//   3      3     number of live records
//   6      3     head of the free record list (record freed last, 0 = empty)
//   9      3     next new record number (one more than the highest ever given)
//   12     1     reserved, 0
//   13     3     CurrentRecord of the open slot (working field, 0 at open)
//   16     16    reserved, 0
// Record n occupies record length bytes from offset 32 + (n - 1) * record length. A freed record
// holds the previous list head in its first 3 bytes; its other bytes keep what they held.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "store/record_cache.h"
#include "store/store_status.h"

namespace qm::store {

constexpr int kDataHeaderSize = 32;

struct DataFileHeader {
  uint16_t record_length = 0;
  uint32_t live_count = 0;
  uint32_t free_head = 0;
  uint32_t next_new = 1;
  uint32_t current_record = 0;  // bytes 13-15
};

class DataFile {
 public:
  DataFile() = default;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Creates the file with its header only. kFileExists when it exists, kRecordLengthInvalid for
  // a record length below 3 (or beyond 16 bits), kVolumeNotFound when the free space cannot be
  // queried, kDiskFull when it is below one record rounded up to whole blocks. A failed write
  // removes the new file again.
  static StoreStatus Create(platform::FileSystem& files, const std::string& name,
                            int record_length);

  // Opens the file and reads its header. kFileNotFound no file, kWrongSignature first byte not
  // "S", kFileDamaged a header cut short or with a record length below 3. On failure nothing stays
  // open. A header that lags behind the records the file holds has its next new number raised past
  // them; a free list that loops or leaves the file, or a file shorter than its header says, marks
  // the file damaged. cache_bytes: the read cache keeps records 1..cache_bytes / record length once
  // read or written; 0 reads every record from the file. The file's bytes are the same either way.
  StoreStatus Open(platform::FileSystem& files, const std::string& name,
                   int64_t cache_bytes = kDefaultRecordCacheBytes);
  // Writes the header to the start of the file; with commit, forces the file to disk (kSyncFailed
  // when that fails).
  StoreStatus Flush(bool commit);
  // Writes the header (unless damaged) and closes. Answers kFileDamaged when the header was held
  // back.
  StoreStatus Close();
  // Closes without writing anything.
  void Release();
  bool is_open() const { return file_ != nullptr; }

  // What an operation may change in memory, kept so that an undone operation can be forgotten.
  struct State {
    DataFileHeader header;
    bool damaged = false;
  };
  State SaveState() const { return {header_, damaged_}; }
  // Back to a state saved before an operation whose writes were undone: the read cache, which
  // may hold what the operation wrote, is emptied.
  void RestoreState(const State& state);

  DataFileHeader& header() { return header_; }
  const DataFileHeader& header() const { return header_; }
  int record_length() const { return header_.record_length; }

  // A damaged file answers kFileDamaged to every change and never writes its header again.
  bool is_damaged() const { return damaged_; }
  // Marks the file damaged and answers `answer`, as KeyFile::MarkDamaged does.
  StoreStatus MarkDamaged(StoreStatus answer = StoreStatus::kFileDamaged) {
    damaged_ = true;
    return answer;
  }

  // True when n names a record that has been handed out (1 .. next new - 1).
  bool IsRecordNumber(uint32_t n) const { return n >= 1 && n < header_.next_new; }

  // Reads record n into *out (record length bytes); record 0 reads as zero bytes.
  // kInvalidRecordNumber when n is past the records handed out, kFileDamaged when the file ends
  // before it (the file is then marked damaged).
  StoreStatus ReadRecord(uint32_t n, std::string* out);
  // Writes bytes at offset 0 of record n.
  StoreStatus WriteRecord(uint32_t n, const std::string& bytes);

  // True when AllocateRecord can give a number without passing the 24-bit limit.
  bool CanAllocate() const;
  // Takes the free list head, else the next new number; the number becomes CurrentRecord.
  StoreStatus AllocateRecord(uint32_t* n);
  // Links record n (CurrentRecord) into the free list and lowers the live count.
  StoreStatus FreeRecord(uint32_t n);

  // The numbers on the free list, head first, for a reader that walks the records in order.
  // kFileDamaged when the list loops or leaves the records handed out, kIoFailed when a link
  // cannot be read; neither marks the file damaged (the store's own operations find that).
  StoreStatus FreeNumbers(std::vector<uint32_t>* numbers);

  // Called with the number of every record written (added, rewritten or freed), whether the write
  // succeeds or not and whether its transaction is later undone: a watcher reads the record again.
  void set_write_notice(std::function<void(uint32_t)> notice) { notice_ = std::move(notice); }

 private:
  StoreStatus WriteAt(uint64_t offset, const void* bytes, size_t n);
  // Writes count bytes at offset 0 of record n, keeping the read cache as the file now is.
  StoreStatus WriteRecordAt(uint32_t n, const char* bytes, size_t count);
  // The free list link in the first 3 bytes of record n.
  StoreStatus ReadLink(uint32_t n, uint32_t* link);
  // Reads record n with its neighbours into the read cache; false when the read fails.
  bool ReadAhead(uint32_t n);
  uint64_t OffsetOf(uint32_t n) const {
    return kDataHeaderSize + uint64_t{n - 1} * header_.record_length;
  }
  bool FreeListSound();

  std::unique_ptr<platform::File> file_;
  DataFileHeader header_;
  RecordCache cache_;
  std::string read_ahead_;
  bool damaged_ = false;
  std::function<void(uint32_t)> notice_;
};

// True when the named file is there but shorter than the `whole_size` bytes its create writes
// in one go, or that long with its first block all zero bytes: a create cut short by the end of
// the program or a power cut (nothing else makes a store file like that). Such a file holds
// nothing, and a create makes it anew.
bool LeftByCreateCutShort(platform::FileSystem& files, const std::string& name,
                          uint64_t whole_size);

// The 32 header bytes as stored.
void EncodeDataHeader(const DataFileHeader& h, uint8_t* bytes);
DataFileHeader DecodeDataHeader(const uint8_t* bytes);

}  // namespace qm::store
