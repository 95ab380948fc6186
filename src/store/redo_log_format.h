// The log file's layout in bytes and the small helpers that write and read it, shared by the log's
// transactions, its checkpoints and its recovery (see store/redo_log_rules.h for the layout).
#pragma once

#include <algorithm>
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

constexpr char kMagic[8] = {'Q', 'M', 'K', 'L', 'O', 'G', '\r', '\n'};
constexpr uint32_t kVersion = 1;
constexpr int kRecordHead = 24;
constexpr int kPageEntryHead = 12;
constexpr int kPageEntrySize = kPageEntryHead + kPageSize;
constexpr uint16_t kNoPreImage = 0xFFFF;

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
  AppendFixed(&b, kVersion, 4);
  AppendFixed(&b, salt, 4);
  AppendFixed(&b, generation, 8);
  AppendFixed(&b, 0, 4);
  AppendFixed(&b, Crc32(b.data(), b.size()), 4);
  return b;
}

inline uint32_t ChainStart(uint32_t previous_crc) {
  char bytes[4];
  platform::Put32(bytes, previous_crc);
  return Crc32(bytes, 4);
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
