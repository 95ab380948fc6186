// Reading a log left by an earlier run: its records, whether it belongs to the files beside it,
// and writing it back to them.
#include <cstring>
#include <map>
#include <set>

#include "store/redo_log.h"
#include "store/redo_log_format.h"

namespace qm::store {

using platform::IoStatus;
using namespace log_format;

namespace {

// A log as read from its file: the committed transactions since its last checkpoint.
struct ParsedLog {
  bool header_sound = false;
  uint32_t salt = 0;
  uint64_t generation = 0;
  int64_t transactions = 0;
  struct PageImages {
    const char* last = nullptr;  // the page as the last transaction left it
    int pre_length = -1;         // the pre-image of its first change, if the log has it
    uint32_t pre_crc = 0;
    std::set<uint32_t> image_crcs;  // every image of the page in the log
  };
  struct FileImages {
    uint64_t size = 0;
    std::map<uint32_t, PageImages> pages;
  };
  std::map<std::string, FileImages> files;
};

using FileTable = std::vector<std::pair<std::string, uint64_t>>;  // name and size per file

// The file table of record r (`length` bytes, its last four the CRC) from byte kRecordHead on:
// a name's length byte, the name, its size. False when the table runs past the CRC; *end is
// where the page table begins.
bool ReadFileTable(const char* r, uint64_t length, FileTable* names, size_t* end) {
  const uint64_t file_count = GetLe(r + 16, 4);
  size_t p = kRecordHead;
  for (uint64_t i = 0; i < file_count; ++i) {
    if (p + 1 > length - 4) return false;
    const size_t n = static_cast<uint8_t>(r[p]);
    if (p + 1 + n + 8 > length - 4) return false;
    names->emplace_back(std::string(r + p + 1, n), GetLe(r + p + 1 + n, 8));
    p += 1 + n + 8;
  }
  *end = p;
  return true;
}

// True when the page table from byte p fills the record up to its CRC and every entry names a
// file of the table.
bool PageTableSound(const char* r, uint64_t length, size_t p, size_t file_count) {
  const uint64_t page_count = GetLe(r + 20, 4);
  if (p + page_count * kPageEntrySize != length - 4) return false;
  for (uint64_t i = 0; i < page_count; ++i, p += kPageEntrySize) {
    if (GetLe(r + p, 2) >= file_count) return false;
  }
  return true;
}

// Takes the sizes and page images of a sound record into *log: the newest image of a page wins,
// its pre-image is the one the first record that changed it carried.
void TakeRecord(const char* r, size_t p, const FileTable& names, ParsedLog* log) {
  const uint64_t page_count = GetLe(r + 20, 4);
  for (const auto& [name, size] : names) log->files[name].size = size;
  for (uint64_t i = 0; i < page_count; ++i, p += kPageEntrySize) {
    ParsedLog::FileImages& file = log->files[names[GetLe(r + p, 2)].first];
    ParsedLog::PageImages& page = file.pages[static_cast<uint32_t>(GetLe(r + p + 2, 4))];
    const uint64_t pre_length = GetLe(r + p + 6, 2);
    if (pre_length != kNoPreImage && page.last == nullptr) {
      page.pre_length = static_cast<int>(std::min<uint64_t>(pre_length, kPageSize));
      page.pre_crc = static_cast<uint32_t>(GetLe(r + p + 8, 4));
    }
    page.last = r + p + kPageEntryHead;
    page.image_crcs.insert(Crc32(page.last, kPageSize));
  }
}

// Reads the records of bytes (a whole log file) into *log. A record that fails its checks ends
// the log.
void ParseLog(const std::string& bytes, ParsedLog* log) {
  const char* b = bytes.data();
  if (bytes.size() < kLogHeaderSize || std::memcmp(b, kMagic, sizeof kMagic) != 0 ||
      GetLe(b + 8, 4) != kVersion || Crc32(b, 28) != GetLe(b + 28, 4)) {
    return;
  }
  log->header_sound = true;
  log->salt = static_cast<uint32_t>(GetLe(b + 12, 4));
  log->generation = GetLe(b + 16, 8);
  uint32_t chain = static_cast<uint32_t>(GetLe(b + 28, 4));
  uint64_t sequence = 0;
  size_t at = kLogHeaderSize;
  while (bytes.size() - at >= kRecordHead + 4) {
    const char* r = b + at;
    const uint64_t length = GetLe(r + 4, 4);
    if (GetLe(r, 4) != log->salt || length < kRecordHead + 4 || length > bytes.size() - at ||
        GetLe(r + 8, 8) != sequence + 1) {
      break;
    }
    const uint32_t crc = Crc32(r, length - 4, ChainStart(chain));
    if (crc != GetLe(r + length - 4, 4)) break;
    // The record is whole; its tables must fit in it.
    FileTable names;
    size_t pages = 0;
    if (!ReadFileTable(r, length, &names, &pages)) break;
    if (!PageTableSound(r, length, pages, names.size())) break;
    TakeRecord(r, pages, names, log);
    chain = crc;
    sequence++;
    log->transactions++;
    at += length;
  }
}

// Whether the files hold, on every page the log changes, what the log expects there. *problem
// names the first file that does not.
bool LogBelongs(platform::FileSystem& files, const ParsedLog& log, bool* readable,
                std::string* problem) {
  // A write-back stops at its first failed write, which may have reached its file in part (a
  // short write): one page may hold neither what the log expects nor any of its images. Files
  // put back from a copy differ in more than that (every header the log changes, at least).
  int torn = 0;
  std::string first_torn;
  for (const auto& [name, images] : log.files) {
    std::unique_ptr<platform::File> file;
    uint64_t size = 0;
    if (files.Open(name, &file) != IoStatus::kOk) {
      *problem = std::string(kLogFileName) + " holds changes of " + name + ", which is not there";
      return false;
    }
    if (file->Size(&size) != IoStatus::kOk) {
      *readable = false;
      *problem = name + " cannot be read";
      return false;
    }
    for (const auto& [number, page] : images.pages) {
      Page current;
      size_t length = 0;
      if (!ReadPage(*file, size, number, &current, &length)) {
        *readable = false;
        *problem = name + " cannot be read";
        return false;
      }
      const bool as_before = page.pre_length >= 0 &&
                             length >= static_cast<size_t>(page.pre_length) &&
                             Crc32(current.data(), page.pre_length) == page.pre_crc;
      if (as_before || page.image_crcs.count(Crc32(current.data(), kPageSize)) != 0) continue;
      if (torn++ == 0) {
        first_torn = name;
        continue;
      }
      *problem =
          std::string(kLogFileName) + " does not belong to the files beside it: " + first_torn +
          (first_torn == name ? "" : " and " + name) + " hold other bytes than the log expects";
      return false;
    }
  }
  return true;
}

}  // namespace

LogContents InspectLog(platform::FileSystem& files) {
  LogContents contents;
  std::unique_ptr<platform::File> file;
  if (files.Open(kLogFileName, &file) != IoStatus::kOk) return contents;
  contents.present = true;
  std::string bytes;
  if (!platform::ReadWhole(*file, &bytes)) {
    contents.readable = false;
    contents.problem = std::string(kLogFileName) + " cannot be read";
    return contents;
  }
  ParsedLog log;
  ParseLog(bytes, &log);
  contents.torn_header = !log.header_sound && !bytes.empty();
  contents.transactions = log.transactions;
  contents.belongs = LogBelongs(files, log, &contents.readable, &contents.problem);
  if (!contents.readable) contents.belongs = true;
  return contents;
}

StoreStatus RedoLog::Recover() {
  if (recovered_) return recovery_;
  recovered_ = true;
  if (!files_.Exists(kLogFileName)) return recovery_ = StoreStatus::kOk;
  std::unique_ptr<platform::File> file;
  IoStatus io = files_.Open(kLogFileName, &file);
  if (io == IoStatus::kNotFound) return recovery_ = StoreStatus::kOk;
  std::string bytes;
  if (io != IoStatus::kOk || !platform::ReadWhole(*file, &bytes)) {
    problem_ = std::string(kLogFileName) + " cannot be read";
    return recovery_ = StoreStatus::kIoFailed;
  }
  ParsedLog log;
  ParseLog(bytes, &log);
  // The header is written only when the log holds nothing the files lack (a new log, or one
  // whose changes a checkpoint has written back and synced): a header torn by the end of the
  // process is an empty log.
  if (!log.header_sound) return recovery_ = StoreStatus::kOk;
  generation_ = log.generation;
  if (log.transactions == 0) return recovery_ = StoreStatus::kOk;
  bool readable = true;
  if (!LogBelongs(files_, log, &readable, &problem_)) {
    return recovery_ = StoreStatus::kLogStuck;
  }
  // Every page to its last image, every file synced; only then may the log start anew.
  for (const auto& [name, images] : log.files) {
    std::unique_ptr<platform::File> target;
    io = files_.Open(name, &target);
    if (io == IoStatus::kOk) {
      io = WriteBack(*target, images.size, images.pages,
                     [](const ParsedLog::PageImages& p) { return p.last; });
    }
    if (io == IoStatus::kOk) io = target->Sync();
    if (io != IoStatus::kOk) {
      problem_ = name + " could not be written: the changes in " + kLogFileName +
                 " stay there for the next start";
      return recovery_ = StatusOf(io);
    }
  }
  log_ = std::move(file);
  log_allocated_ = bytes.size();
  if (io = WriteHeader(); io != IoStatus::kOk) {
    problem_ = std::string(kLogFileName) + " could not be written";
    return recovery_ = StatusOf(io);
  }
  return recovery_ = StoreStatus::kOk;
}

}  // namespace qm::store
