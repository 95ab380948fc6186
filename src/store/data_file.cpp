// Data file header, record reads and writes, and the allocation of record numbers.
#include "store/data_file.h"

#include <algorithm>
#include <cstring>

#include "store/bytes.h"
#include "store/free_space.h"
#include "store/io_status.h"

namespace qm::store {

using platform::IoStatus;

// The block is cleared first so that the reserved bytes, which no later line sets, go out as
// zeros. Numbers are stored low byte first: a record length of 300 (0x012C) becomes 2C 01 in bytes
// 1 and 2.
void EncodeDataHeader(const DataFileHeader& h, uint8_t* b) {
  std::memset(b, 0, kDataHeaderSize);
  b[0] = 'S';
  Put16(b + 1, h.record_length);
  Put24(b + 3, h.live_count);
  Put24(b + 6, h.free_head);
  Put24(b + 9, h.next_new);
  Put24(b + 13, h.current_record);
}

// Checks nothing: the signature and the smallest record length are for the caller to test, as Open
// does.
DataFileHeader DecodeDataHeader(const uint8_t* b) {
  DataFileHeader h;
  h.record_length = Get16(b + 1);
  h.live_count = Get24(b + 3);
  h.free_head = Get24(b + 6);
  h.next_new = Get24(b + 9);
  h.current_record = Get24(b + 13);
  return h;
}

StoreStatus DataFile::Create(platform::FileSystem& files, const std::string& name,
                             int record_length) {
  if (files.Exists(name)) {
    if (!LeftByCreateCutShort(files, name, kDataHeaderSize)) return StoreStatus::kFileExists;
    // A leftover that cannot be removed still occupies the name, so it answers like any existing
    // file.
    if (files.Remove(name) != IoStatus::kOk) return StoreStatus::kFileExists;
  }
  if (record_length < 3 || record_length > 0xFFFF) return StoreStatus::kRecordLengthInvalid;
  Clusters clusters;
  if (StoreStatus s = QueryClusters(files, name, &clusters); s != StoreStatus::kOk) return s;
  if (clusters.free < clusters.For(record_length)) return StoreStatus::kDiskFull;

  std::unique_ptr<platform::File> file;
  IoStatus io = files.Create(name, &file);
  // The name may have been taken since the check above, so the create itself has the last word.
  if (io == IoStatus::kExists) return StoreStatus::kFileExists;
  if (io != IoStatus::kOk) return StatusOfWrite(io);
  DataFileHeader h;
  h.record_length = static_cast<uint16_t>(record_length);
  uint8_t bytes[kDataHeaderSize];
  EncodeDataHeader(h, bytes);
  StoreStatus s = StatusOfWrite(file->WriteAt(0, bytes, sizeof bytes));
  if (s != StoreStatus::kOk) {
    // A file without its whole header would answer every later open with a signature error.
    file.reset();
    // The handle is closed before this, since some systems refuse to delete an open file.
    platform::RemoveLeftover(files, name);
  }
  return s;
}

bool LeftByCreateCutShort(platform::FileSystem& files, const std::string& name,
                          uint64_t whole_size) {
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  // A file that cannot be opened or measured counts as real, so Create refuses the name instead of
  // deleting it.
  if (files.Open(name, &file) != IoStatus::kOk || file->Size(&size) != IoStatus::kOk) return false;
  if (size < whole_size) return true;
  if (size > whole_size) return false;
  // Whole in size, but its first block never reached the disk (a power cut keeps or loses each
  // block of an unsynced write on its own): no header, so nothing the file could hold counts.
  std::string first(static_cast<size_t>(std::min<uint64_t>(size, 512)), '\0');
  if (file->ReadAt(0, first.data(), first.size()) != IoStatus::kOk) return false;
  return first.find_first_not_of('\0') == std::string::npos;
}

// Works on locals until the last check that can refuse has passed; only then are the members
// replaced.
StoreStatus DataFile::Open(platform::FileSystem& files, const std::string& name,
                           int64_t cache_bytes) {
  std::unique_ptr<platform::File> file;
  if (files.Open(name, &file) != IoStatus::kOk) return StoreStatus::kFileNotFound;
  uint8_t bytes[kDataHeaderSize];
  size_t got = 0;
  IoStatus io = file->ReadAt(0, bytes, sizeof bytes, &got);
  if (io != IoStatus::kOk && io != IoStatus::kShortRead) return StoreStatus::kIoFailed;
  // The signature is judged before the length: an empty file has a wrong signature, while ten
  // bytes starting with "S" are a damaged file.
  if (got < 1 || bytes[0] != 'S') return StoreStatus::kWrongSignature;
  if (got < sizeof bytes) return StoreStatus::kFileDamaged;
  DataFileHeader h = DecodeDataHeader(bytes);
  // A free list link needs 3 bytes, and a length of zero would also break the division below.
  if (h.record_length < 3) return StoreStatus::kFileDamaged;
  uint64_t size = 0;
  if (file->Size(&size) != IoStatus::kOk) return StoreStatus::kIoFailed;

  file_ = std::move(file);
  header_ = h;
  header_.current_record = 0;  // bytes 12-31 are the slot's working space
  cache_.Reset(cache_bytes, h.record_length);
  damaged_ = false;

  // Records the file holds, counting a last one cut short: none of them may be handed out again.
  uint64_t held = (size - kDataHeaderSize + h.record_length - 1) / h.record_length;
  if (held > kMax24 - 1) held = kMax24 - 1;
  // With 100-byte records and a file of 282 bytes, 250 bytes follow the header, which rounds up to
  // 3 records held; a stored next_new of 2 is raised to 4.
  if (header_.next_new < held + 1) header_.next_new = static_cast<uint32_t>(held + 1);
  // A header that promises records the file does not hold: the file was cut short.
  if (header_.next_new == 0 || header_.next_new > held + 1) damaged_ = true;
  // Must come after next_new is settled, because the walk tests each link against it.
  if (!damaged_ && !FreeListSound()) damaged_ = true;
  // Damage found here does not fail the open: the caller learns of it from is_damaged, and Flush
  // refuses from then on.
  return StoreStatus::kOk;
}

bool DataFile::FreeListSound() {
  uint32_t n = header_.free_head;
  for (uint32_t steps = 0; n != 0; ++steps) {
    // A list without repeats has fewer than next_new links, so reaching that many steps proves a
    // loop. With next_new 4, a sound list ends after 3 links at most; 1 -> 2 -> 1 is stopped at
    // step 4.
    if (!IsRecordNumber(n) || steps >= header_.next_new) return false;
    uint8_t link[3];
    if (file_->ReadAt(OffsetOf(n), link, 3) != IoStatus::kOk) return false;
    n = Get24(link);
  }
  return true;
}

StoreStatus DataFile::Flush(bool commit) {
  if (damaged_) return StoreStatus::kFileDamaged;
  uint8_t bytes[kDataHeaderSize];
  EncodeDataHeader(header_, bytes);
  if (StoreStatus s = WriteAt(0, bytes, sizeof bytes); s != StoreStatus::kOk) return s;
  if (commit && file_->Sync() != IoStatus::kOk) return StoreStatus::kSyncFailed;
  return StoreStatus::kOk;
}

// The file is closed whatever Flush answers, so a failed header write cannot be retried
// afterwards.
StoreStatus DataFile::Close() {
  StoreStatus s = Flush(false);
  Release();
  return s;
}

void DataFile::Release() {
  file_.reset();
  // The default header has next_new 1, so no number passes IsRecordNumber while the file is
  // closed.
  header_ = DataFileHeader();
  cache_.Reset(0, 0);
  damaged_ = false;
}

void DataFile::RestoreState(const State& state) {
  header_ = state.header;
  damaged_ = state.damaged;
  cache_.Clear();
}

// Header and record writes of an open file both pass through here, so one failure of either kind
// sets damaged_ and holds back later headers.
StoreStatus DataFile::WriteAt(uint64_t offset, const void* bytes, size_t n) {
  StoreStatus s = StatusOfWrite(file_->WriteAt(offset, bytes, n));
  if (s != StoreStatus::kOk) damaged_ = true;
  return s;
}

StoreStatus DataFile::ReadRecord(uint32_t n, std::string* out) {
  out->assign(header_.record_length, '\0');
  if (n == 0) return StoreStatus::kOk;
  if (!IsRecordNumber(n)) return StoreStatus::kInvalidRecordNumber;
  if (cache_.Has(n)) {
    std::memcpy(out->data(), cache_.Record(n), out->size());
    return StoreStatus::kOk;
  }
  // Has is asked again because a read-ahead can succeed and still end before record n. In that
  // case, or when it fails, the single read below decides, and only that one marks damage.
  if (cache_.Covers(n) && ReadAhead(n) && cache_.Has(n)) {
    std::memcpy(out->data(), cache_.Record(n), out->size());
    return StoreStatus::kOk;
  }
  if (file_->ReadAt(OffsetOf(n), out->data(), out->size()) != IoStatus::kOk) {
    damaged_ = true;
    return StoreStatus::kIoFailed;
  }
  return StoreStatus::kOk;
}

bool DataFile::ReadAhead(uint32_t n) {
  // Records handed out but never written lie past the end of the file: only records read whole
  // are kept, and a record already held keeps its copy.
  uint32_t first = 0, count = 0;
  cache_.ReadAheadRange(n, &first, &count);
  // Cuts the range at the last number handed out: first 8, count 4 and next_new 10 leave records 8
  // and 9.
  if (first + count > header_.next_new) count = header_.next_new - first;
  size_t length = header_.record_length;
  read_ahead_.resize(size_t{count} * length);
  size_t got = 0;
  IoStatus io = file_->ReadAt(OffsetOf(first), read_ahead_.data(), read_ahead_.size(), &got);
  if (io != IoStatus::kOk && io != IoStatus::kShortRead) return false;
  // With 100-byte records and 250 bytes read, records 0 and 1 of the range are kept and the
  // partial third is not.
  for (uint32_t i = 0; i < count && (i + 1) * length <= got; ++i) {
    if (!cache_.Has(first + i)) cache_.Put(first + i, read_ahead_.data() + i * length);
  }
  return true;
}

StoreStatus DataFile::WriteRecord(uint32_t n, const std::string& bytes) {
  if (!IsRecordNumber(n)) return StoreStatus::kInvalidRecordNumber;
  return WriteRecordAt(n, bytes.data(), bytes.size());
}

StoreStatus DataFile::WriteRecordAt(uint32_t n, const char* bytes, size_t count) {
  // Runs before the write, so a callback that reads the record at once still gets the old bytes.
  if (notice_) notice_(n);
  StoreStatus s = WriteAt(OffsetOf(n), bytes, count);
  // A write longer than a record runs on into the records after it, so no cached copy can be
  // relied on.
  if (count > header_.record_length) {
    cache_.Clear();
  } else if (s != StoreStatus::kOk) {
    // Part of a failed write may have reached the file, so the old copy may no longer match it.
    cache_.Drop(n);
  } else if (count == header_.record_length) {
    cache_.Put(n, bytes);
  } else {
    // A short write, such as the 3-byte link of a freed record, replaces only the start of the
    // record.
    cache_.Patch(n, bytes, count);
  }
  return s;
}

// Leaves damaged_ alone on failure, so each caller chooses: AllocateRecord marks the file,
// FreeNumbers only reports.
StoreStatus DataFile::ReadLink(uint32_t n, uint32_t* link) {
  if (cache_.Has(n)) {
    *link = Get24(reinterpret_cast<const uint8_t*>(cache_.Record(n)));
    return StoreStatus::kOk;
  }
  uint8_t bytes[3];
  if (file_->ReadAt(OffsetOf(n), bytes, 3) != IoStatus::kOk) {
    return StoreStatus::kIoFailed;
  }
  *link = Get24(bytes);
  return StoreStatus::kOk;
}

StoreStatus DataFile::FreeNumbers(std::vector<uint32_t>* numbers) {
  numbers->clear();
  for (uint32_t n = header_.free_head; n != 0;) {
    // The same loop bound as in FreeListSound, counted by the numbers collected so far.
    if (!IsRecordNumber(n) || numbers->size() >= header_.next_new) return StoreStatus::kFileDamaged;
    numbers->push_back(n);
    if (ReadLink(n, &n) != StoreStatus::kOk) return StoreStatus::kIoFailed;
  }
  return StoreStatus::kOk;
}

bool DataFile::CanAllocate() const { return header_.free_head != 0 || header_.next_new < kMax24; }

StoreStatus DataFile::AllocateRecord(uint32_t* n) {
  if (header_.free_head != 0) {
    uint32_t head = header_.free_head;
    uint32_t next = 0;
    if (!IsRecordNumber(head) || ReadLink(head, &next) != StoreStatus::kOk) {
      damaged_ = true;
      return StoreStatus::kFileDamaged;
    }
    // Catches a link out of range or back to the record itself; longer loops are found by the walk
    // at open.
    if (next != 0 && (!IsRecordNumber(next) || next == head)) {
      damaged_ = true;
      return StoreStatus::kFileDamaged;
    }
    // With free_head 7 and record 7 linking to 4, the head becomes 4 and the caller gets 7.
    header_.free_head = next;
    // The new head reaches the file before the record is overwritten: a header left behind by
    // an abnormal end would still list the record as free and hand it out a second time.
    if (StoreStatus s = Flush(false); s != StoreStatus::kOk) {
      header_.free_head = head;
      return s;
    }
    *n = head;
  } else {
    // This path writes no header: if the program ends early, Open raises next_new past whatever
    // records reached the file.
    if (header_.next_new >= kMax24) return StoreStatus::kDiskFull;
    *n = header_.next_new++;
  }
  header_.current_record = *n;
  return StoreStatus::kOk;
}

StoreStatus DataFile::FreeRecord(uint32_t n) {
  if (!IsRecordNumber(n)) return StoreStatus::kInvalidRecordNumber;
  // The test keeps an unsigned count of zero from wrapping round.
  if (header_.live_count > 0) header_.live_count--;
  uint8_t link[3];
  Put24(link, header_.free_head);
  if (StoreStatus s = WriteRecordAt(n, reinterpret_cast<const char*>(link), 3);
      s != StoreStatus::kOk) {
    return s;
  }
  // The head moves only once the link is in the file, so a failed write leaves the old list in
  // use. Freeing 7 with head 4 stores 4 in record 7, then makes 7 the head.
  header_.free_head = n;
  return StoreStatus::kOk;
}

}  // namespace qm::store
