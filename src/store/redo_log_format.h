// The log file's layout in bytes and the small helpers that write and read it, shared by the log's
// transactions, its checkpoints and its recovery (see store/redo_log_rules.h for the layout).
#pragma once

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "platform/file_system.h"
#include "store/io_status.h"
#include "store/redo_log.h"
#include "store/store_status.h"

namespace qm::store::log_format {

using platform::AppendFixed;
using platform::GetFixed;
using platform::IoStatus;
using platform::PutFixed;

constexpr char kMagic[8] = {'Q', 'M', 'K', 'L', 'O', 'G', '\r', '\n'};
constexpr uint32_t kVersion = 1;

// A fixed-width little-endian field: its offset from the start of what holds it, and its width.
struct Field {
  int at;
  int width;
  constexpr int end() const { return at + width; }
};

// The header's fields (the magic takes bytes 0-7).
namespace header {
constexpr Field kVersion{8, 4};
constexpr Field kSalt{12, 4};
constexpr Field kGeneration{16, 8};
constexpr Field kReserved{24, 4};
constexpr Field kCrc{28, 4};  // over the bytes before it
static_assert(kCrc.end() == kLogHeaderSize);
}  // namespace header

// The head of a record; its file table follows, then its page entries, then its CRC.
namespace record {
constexpr Field kSalt{0, 4};
constexpr Field kLength{4, 4};  // of the whole record, the head and the CRC included
constexpr Field kSequence{8, 8};
constexpr Field kFileCount{16, 4};
constexpr Field kPageCount{20, 4};
}  // namespace record
constexpr int kRecordHead = record::kPageCount.end();
constexpr int kRecordTrailer = 4;  // the chained CRC-32 that ends a record

// A file table entry: its name's length in one byte, the name, the file's size after the record.
constexpr int kNameLengthSize = 1;
constexpr int kMaxNameLength = 255;
constexpr int kFileSizeWidth = 8;
constexpr int kMostFileEntry = kNameLengthSize + kMaxNameLength + kFileSizeWidth;

// A page entry's head; the page's image follows it.
namespace page_entry {
constexpr Field kFile{0, 2};  // index in the record's file table
constexpr Field kPage{2, 4};  // page number
constexpr Field kPreLength{6, 2};
constexpr Field kPreCrc{8, 4};
}  // namespace page_entry
constexpr int kPageEntryHead = page_entry::kPreCrc.end();
constexpr int kPageEntrySize = kPageEntryHead + kPageSize;
constexpr uint16_t kNoPreImage = 0xFFFF;

inline uint64_t GetField(const char* bytes, Field f) { return GetFixed(bytes + f.at, f.width); }
inline void PutField(char* bytes, Field f, uint64_t value) {
  PutFixed(bytes + f.at, value, f.width);
}
// Appends a field to `out`, where the thing that holds it began at `start`: the fields are
// appended in the order of their offsets, which the assertion keeps true to the layout.
inline void AppendField(std::string* out, [[maybe_unused]] size_t start, Field f, uint64_t value) {
  assert(out->size() - start == static_cast<size_t>(f.at));
  AppendFixed(out, value, f.width);
}

// A salt for a new generation of the log: it only has to differ from the last one's, so that the
// records of an earlier generation never read as this one's.
inline uint32_t NewSalt(uint64_t generation) {
  std::random_device device;
  return device() ^
         static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                               (generation * 0x9E3779B9u));
}

inline std::string EncodeHeader(uint32_t salt, uint64_t generation) {
  std::string b(kMagic, sizeof kMagic);
  AppendField(&b, 0, header::kVersion, kVersion);
  AppendField(&b, 0, header::kSalt, salt);
  AppendField(&b, 0, header::kGeneration, generation);
  AppendField(&b, 0, header::kReserved, 0);
  AppendField(&b, 0, header::kCrc, Crc32(b.data(), b.size()));
  return b;
}

inline uint32_t ChainStart(uint32_t previous_crc) {
  char bytes[kRecordTrailer];
  PutFixed(bytes, previous_crc, kRecordTrailer);
  return Crc32(bytes, kRecordTrailer);
}

// Up to one page of a file at page number `page`, zero past its end; false on a failed read.
[[nodiscard]] inline bool ReadPage(platform::File& file, uint64_t file_size, uint32_t page,
                                   Page* out, size_t* length) {
  out->fill(0);
  const uint64_t at = uint64_t{page} * kPageSize;
  *length =
      at >= file_size ? 0 : static_cast<size_t>(std::min<uint64_t>(kPageSize, file_size - at));
  return *length == 0 || file.ReadAt(at, out->data(), *length) == IoStatus::kOk;
}

// Writes the pages [first, last] of images (in page order) to file in one write, each within size.
inline IoStatus WriteRun(platform::File& file, uint64_t size, uint32_t first,
                         const std::vector<const char*>& run) {
  const uint64_t at = uint64_t{first} * kPageSize;
  if (at >= size) return IoStatus::kOk;
  std::string bytes;
  bytes.reserve(run.size() * kPageSize);
  for (const char* page : run) bytes.append(page, kPageSize);
  bytes.resize(static_cast<size_t>(std::min<uint64_t>(bytes.size(), size - at)));
  return file.WriteAt(at, bytes.data(), bytes.size());
}

// Writes pages (page number -> image, in order) back to file within size, runs of neighbours in
// one write each.
template <typename Pages, typename ImageOf>
IoStatus WriteBack(platform::File& file, uint64_t size, const Pages& pages, ImageOf image_of) {
  std::vector<const char*> run;
  uint32_t first = 0, next = 0;
  for (const auto& [number, page] : pages) {
    if (!run.empty() && number != next) {
      if (IoStatus io = WriteRun(file, size, first, run); io != IoStatus::kOk) return io;
      run.clear();
    }
    if (run.empty()) first = number;
    run.push_back(image_of(page));
    next = number + 1;
  }
  return run.empty() ? IoStatus::kOk : WriteRun(file, size, first, run);
}

}  // namespace qm::store::log_format
