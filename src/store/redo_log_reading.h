// Reading the store's log from its file in bounded memory: record by record, keeping of each page
// the place of its last image in the file and the CRCs of its images, never the file itself.
// Shared by the log's recovery and its inspection (see store/redo_log_rules.h for the layout and
// how a torn end is told from damage).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "store/redo_log.h"

namespace qm::store::log_reading {

constexpr size_t kChunk = 64 * 1024;

// The log file, read in pieces; any failed read is remembered.
class LogReader {
 public:
  explicit LogReader(platform::File& file) : file_(file) {
    failed_ = file_.Size(&size_) != platform::IoStatus::kOk;
  }
  uint64_t size() const { return size_; }
  bool failed() const { return failed_; }
  // n bytes at `at` (within the file) into out; false on a failed read.
  bool Read(uint64_t at, size_t n, char* out) {
    if (failed_ || at > size_ || n > size_ - at) return false;
    if (n > 0 && file_.ReadAt(at, out, n) != platform::IoStatus::kOk) failed_ = true;
    return !failed_;
  }
  // The CRC-32 of n bytes at `at`, continuing from crc.
  bool Crc(uint64_t at, uint64_t n, uint32_t* crc) {
    std::string chunk;
    while (n > 0) {
      chunk.resize(static_cast<size_t>(std::min<uint64_t>(n, kChunk)));
      if (!Read(at, chunk.size(), chunk.data())) return false;
      *crc = Crc32(chunk.data(), chunk.size(), *crc);
      at += chunk.size();
      n -= chunk.size();
    }
    return true;
  }

 private:
  platform::File& file_;
  uint64_t size_ = 0;
  bool failed_ = false;
};

struct PageImages {
  uint64_t last_at = 0;   // where in the log the page's last image is
  uint32_t last_crc = 0;  // and its CRC
  int pre_length = -1;    // the pre-image of its first change, if the log has it
  uint32_t pre_crc = 0;
  std::set<uint32_t> image_crcs;  // every image of the page in the log
};
struct FileImages {
  uint64_t size = 0;
  std::map<uint32_t, PageImages> pages;
};
using Images = std::map<std::string, FileImages>;

// A log as read from its file.
struct ParsedLog {
  bool header_sound = false;
  uint32_t salt = 0;
  uint64_t generation = 0;
  int64_t transactions = 0;  // whole records one after another from the header
  uint64_t end = 0;          // where they end
  uint32_t chain = 0;        // the CRC of the last of them (the header's when there is none)
  Images files;              // their pages
  int64_t torn_record = 0;   // the record begun after them and cut short, if any
  // Whole records found beyond bytes that are no record: the first and last sequence numbers
  // of those that cannot be written back, and their pages.
  int64_t first_unread = 0;
  int64_t last_unread = 0;
  Images later;
};

// The whole records that follow one another from `at` (the first of them sequence `sequence`,
// under `salt`, chained from *chain) into *images, counted in *count; where they end, with *chain
// the CRC of the last of them.
uint64_t ReadRun(LogReader& log, uint64_t at, uint32_t salt, uint64_t sequence, uint32_t* chain,
                 Images* images, int64_t* count);

// Reads the log: the header, the whole records that follow it, and whole records beyond bytes
// that are no record (their first and last sequence numbers, and their pages). A failed read
// shows in log.failed().
void ParseLog(LogReader& log, ParsedLog* parsed);

}  // namespace qm::store::log_reading
