// The store's log read record by record: frames, their tables, runs of whole records and whole
// records found past bytes that are no record.
#include "store/redo_log_reading.h"

#include <cstring>
#include <vector>

#include "store/redo_log_format.h"

namespace qm::store::log_reading {

using platform::IoStatus;
using namespace log_format;

namespace {

// A record's file table names at most this many files (a page entry's file index is 16-bit).
constexpr uint64_t kMaxTableFiles = 0xFFFF;

// One page entry of a record.
struct PageEntry {
  uint16_t file = 0;
  uint32_t page = 0;
  uint16_t pre_length = 0;
  uint32_t pre_crc = 0;
  uint64_t image_at = 0;
  uint32_t image_crc = 0;
};

// A record read whole and sound: its length, sequence number, CRC and tables.
struct Record {
  uint32_t salt = 0;
  uint64_t length = 0;
  uint64_t sequence = 0;
  uint32_t crc = 0;
  std::vector<std::pair<std::string, uint64_t>> files;  // name and size after the transaction
  std::vector<PageEntry> pages;
};

// What the frame at `at` must be: its salt (unless any), its sequence number within [first, last].
struct FrameRule {
  bool any_salt = false;
  uint32_t salt = 0;
  uint64_t first = 1;
  uint64_t last = 1;
};

// The head of a frame at `at` as the rule wants it, without reading more.
bool HeadFits(LogReader& log, uint64_t at, const FrameRule& rule, char* head) {
  if (at + kRecordHead + kRecordTrailer > log.size() || !log.Read(at, kRecordHead, head)) {
    return false;
  }
  const uint64_t length = GetField(head, record::kLength);
  const uint64_t sequence = GetField(head, record::kSequence);
  return (rule.any_salt || GetField(head, record::kSalt) == rule.salt) &&
         length >= kRecordHead + kRecordTrailer && length <= log.size() - at &&
         sequence >= rule.first && sequence <= rule.last;
}

// The file table and the page table of a record whose CRC is sound; false when they do not fill
// the record as the layout says.
bool ReadTables(LogReader& log, uint64_t at, const char* head, Record* r) {
  const uint64_t file_count = GetField(head, record::kFileCount);
  const uint64_t page_count = GetField(head, record::kPageCount);
  const uint64_t body = r->length - kRecordHead - kRecordTrailer;
  if (file_count > kMaxTableFiles || page_count > body / kPageEntrySize) return false;
  const uint64_t table = body - page_count * kPageEntrySize;
  if (table > file_count * kMostFileEntry) return false;
  std::string names(static_cast<size_t>(table), '\0');
  if (!log.Read(at + kRecordHead, names.size(), names.data())) return false;
  size_t p = 0;
  for (uint64_t i = 0; i < file_count; ++i) {
    if (p + kNameLengthSize > names.size()) return false;
    const size_t n = GetFixed(names.data() + p, kNameLengthSize);
    const size_t name_at = p + kNameLengthSize;
    if (name_at + n + kFileSizeWidth > names.size()) return false;
    r->files.emplace_back(names.substr(name_at, n),
                          GetFixed(names.data() + name_at + n, kFileSizeWidth));
    p = name_at + n + kFileSizeWidth;
  }
  if (p != names.size()) return false;
  uint64_t entry_at = at + kRecordHead + table;
  std::string entry(kPageEntrySize, '\0');
  for (uint64_t i = 0; i < page_count; ++i, entry_at += kPageEntrySize) {
    if (!log.Read(entry_at, entry.size(), entry.data())) return false;
    PageEntry e;
    e.file = static_cast<uint16_t>(GetField(entry.data(), page_entry::kFile));
    if (e.file >= file_count) return false;
    e.page = static_cast<uint32_t>(GetField(entry.data(), page_entry::kPage));
    e.pre_length = static_cast<uint16_t>(GetField(entry.data(), page_entry::kPreLength));
    e.pre_crc = static_cast<uint32_t>(GetField(entry.data(), page_entry::kPreCrc));
    e.image_at = entry_at + kPageEntryHead;
    e.image_crc = Crc32(entry.data() + kPageEntryHead, kPageSize);
    r->pages.push_back(e);
  }
  return true;
}

// The record at `at`, when it is whole and sound under the rule, its CRC chained from `chain`.
bool ReadRecord(LogReader& log, uint64_t at, const FrameRule& rule, uint32_t chain, Record* r) {
  char head[kRecordHead];
  if (!HeadFits(log, at, rule, head)) return false;
  *r = Record{};
  r->salt = static_cast<uint32_t>(GetField(head, record::kSalt));
  r->length = GetField(head, record::kLength);
  r->sequence = GetField(head, record::kSequence);
  uint32_t crc = ChainStart(chain);
  char stored[kRecordTrailer];
  if (!log.Crc(at, r->length - kRecordTrailer, &crc) ||
      !log.Read(at + r->length - kRecordTrailer, kRecordTrailer, stored) ||
      crc != GetFixed(stored, kRecordTrailer)) {
    return false;
  }
  r->crc = crc;
  return ReadTables(log, at, head, r);
}

// Takes the sizes and page images of a sound record: the newest image of a page wins, its
// pre-image is the one the first record that changed it carried.
void TakeRecord(const Record& r, Images* images) {
  for (const auto& [name, size] : r.files) (*images)[name].size = size;
  for (const PageEntry& e : r.pages) {
    PageImages& page = (*images)[r.files[e.file].first].pages[e.page];
    if (e.pre_length != kNoPreImage && page.image_crcs.empty()) {
      page.pre_length = std::min<int>(e.pre_length, kPageSize);
      page.pre_crc = e.pre_crc;
    }
    page.last_at = e.image_at;
    page.last_crc = e.image_crc;
    page.image_crcs.insert(e.image_crc);
  }
}

}  // namespace

uint64_t ReadRun(LogReader& log, uint64_t at, uint32_t salt, uint64_t sequence, uint32_t* chain,
                 Images* images, int64_t* count) {
  Record r;
  while (ReadRecord(log, at, {false, salt, sequence, sequence}, *chain, &r)) {
    TakeRecord(r, images);
    *chain = r.crc;
    ++sequence;
    ++*count;
    at += r.length;
  }
  return at;
}

namespace {

// The first whole record past `from` under the rule, its CRC chained from the four bytes before
// it (the CRC of the record before it, or the header's); its place, or 0 when there is none.
uint64_t FindLaterRecord(LogReader& log, uint64_t from, const FrameRule& rule, Record* r) {
  std::string window;
  constexpr uint64_t kOverlap = kRecordHead;
  for (uint64_t start = from; start + kRecordHead + kRecordTrailer <= log.size();) {
    window.resize(static_cast<size_t>(std::min<uint64_t>(kChunk, log.size() - start)));
    if (!log.Read(start, window.size(), window.data())) return 0;
    char salt[4];
    for (int b = 0; b < 4; ++b) salt[b] = static_cast<char>((rule.salt >> (8 * b)) & 0xFF);
    for (size_t i = 0; i + kRecordHead <= window.size(); ++i) {
      if (!rule.any_salt) {
        // Straight to the next place that holds the salt.
        const void* hit = memmem(window.data() + i, window.size() - i, salt, sizeof salt);
        if (hit == nullptr) break;
        i = static_cast<size_t>(static_cast<const char*>(hit) - window.data());
        if (i + kRecordHead > window.size()) break;
      }
      const char* head = window.data() + i;
      // Cheap tests first, on the bytes at hand: the sequence number, the length.
      const uint64_t sequence = GetField(head, record::kSequence);
      const uint64_t length = GetField(head, record::kLength);
      const uint64_t at = start + i;
      if (sequence < rule.first || sequence > rule.last || length < kRecordHead + kRecordTrailer ||
          length > log.size() - at) {
        continue;
      }
      char before[kRecordTrailer];
      if (at < kLogHeaderSize || !log.Read(at - kRecordTrailer, kRecordTrailer, before)) continue;
      if (ReadRecord(log, at, rule, static_cast<uint32_t>(GetFixed(before, kRecordTrailer)), r)) {
        return at;
      }
    }
    if (window.size() <= kOverlap) break;
    start += window.size() - kOverlap;
  }
  return 0;
}

// Every run of whole records beyond `from` whose sequence numbers follow `after`, under `salt`
// (any salt when the header cannot say which), into log->later.
void ReadLaterRecords(LogReader& log, uint64_t from, bool any_salt, uint32_t salt, uint64_t after,
                      ParsedLog* parsed) {
  // A record is at least this long: no more records fit in the file.
  const uint64_t most = after + log.size() / (kRecordHead + kRecordTrailer) + 1;
  uint64_t at = from, last = after;
  Record r;
  for (;;) {
    const uint64_t found = FindLaterRecord(log, at, {any_salt, salt, last + 1, most}, &r);
    if (found == 0) return;
    if (parsed->first_unread == 0) parsed->first_unread = static_cast<int64_t>(after + 1);
    TakeRecord(r, &parsed->later);
    // Later runs belong to the same generation.
    any_salt = false;
    salt = r.salt;
    int64_t count = 0;
    uint32_t chain = r.crc;
    at = ReadRun(log, found + r.length, salt, r.sequence + 1, &chain, &parsed->later, &count);
    last = r.sequence + static_cast<uint64_t>(count);
    parsed->last_unread = static_cast<int64_t>(last);
  }
}

}  // namespace

// Reads the log: the header, the whole records that follow it, and whole records beyond bytes
// that are no record.
void ParseLog(LogReader& log, ParsedLog* parsed) {
  char header[kLogHeaderSize];
  if (log.size() < kLogHeaderSize || !log.Read(0, kLogHeaderSize, header)) return;
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0 ||
      GetField(header, header::kVersion) != kVersion ||
      Crc32(header, header::kCrc.at) != GetField(header, header::kCrc)) {
    ReadLaterRecords(log, kLogHeaderSize, true, 0, 0, parsed);
    return;
  }
  parsed->header_sound = true;
  parsed->salt = static_cast<uint32_t>(GetField(header, header::kSalt));
  parsed->generation = GetField(header, header::kGeneration);
  parsed->chain = static_cast<uint32_t>(GetField(header, header::kCrc));
  const uint64_t end = ReadRun(log, kLogHeaderSize, parsed->salt, 1, &parsed->chain, &parsed->files,
                               &parsed->transactions);
  parsed->end = end;
  const auto next = static_cast<uint64_t>(parsed->transactions) + 1;
  char head[kRecordHead];
  // A record of this log begun there and not whole: the end a crash leaves.
  if (end + kRecordHead <= log.size() && log.Read(end, kRecordHead, head) &&
      GetField(head, record::kSalt) == parsed->salt && GetField(head, record::kSequence) == next) {
    parsed->torn_record = static_cast<int64_t>(next);
  }
  if (end < log.size()) ReadLaterRecords(log, end + 1, false, parsed->salt, next - 1, parsed);
}

}  // namespace qm::store::log_reading
