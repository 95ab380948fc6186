// Reading a log left by an earlier run: its records, whether it belongs to the files beside it,
// whether it is damaged or only torn at its end, and writing it back to the files. The log is read
// record by record from its file; what is kept of it is the place of each page's images in the
// file and their CRCs, never the file itself, so that a log of any size is read in bounded memory.
#include <cstring>
#include <map>
#include <set>

#include "store/redo_log.h"
#include "store/redo_log_format.h"

namespace qm::store {

using platform::IoStatus;
using namespace log_format;

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr int kRecordTrailer = 4;
// A record's file table names at most this many files (a page entry's file index is 16-bit).
constexpr uint64_t kMaxTableFiles = 0xFFFF;

// The log file, read in pieces; any failed read is remembered.
class LogReader {
 public:
  explicit LogReader(platform::File& file) : file_(file) {
    failed_ = file_.Size(&size_) != IoStatus::kOk;
  }
  uint64_t size() const { return size_; }
  bool failed() const { return failed_; }
  // n bytes at `at` (within the file) into out; false on a failed read.
  bool Read(uint64_t at, size_t n, char* out) {
    if (failed_ || at > size_ || n > size_ - at) return false;
    if (n > 0 && file_.ReadAt(at, out, n) != IoStatus::kOk) failed_ = true;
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
  const uint64_t length = GetLe(head + 4, 4), sequence = GetLe(head + 8, 8);
  return (rule.any_salt || GetLe(head, 4) == rule.salt) && length >= kRecordHead + kRecordTrailer &&
         length <= log.size() - at && sequence >= rule.first && sequence <= rule.last;
}

// The file table and the page table of a record whose CRC is sound; false when they do not fill
// the record as the layout says.
bool ReadTables(LogReader& log, uint64_t at, const char* head, Record* r) {
  const uint64_t file_count = GetLe(head + 16, 4), page_count = GetLe(head + 20, 4);
  const uint64_t body = r->length - kRecordHead - kRecordTrailer;
  if (file_count > kMaxTableFiles || page_count > body / kPageEntrySize) return false;
  const uint64_t table = body - page_count * kPageEntrySize;
  if (table > file_count * (1 + 255 + 8)) return false;
  std::string names(static_cast<size_t>(table), '\0');
  if (!log.Read(at + kRecordHead, names.size(), names.data())) return false;
  size_t p = 0;
  for (uint64_t i = 0; i < file_count; ++i) {
    if (p + 1 > names.size()) return false;
    const size_t n = static_cast<uint8_t>(names[p]);
    if (p + 1 + n + 8 > names.size()) return false;
    r->files.emplace_back(names.substr(p + 1, n), GetLe(names.data() + p + 1 + n, 8));
    p += 1 + n + 8;
  }
  if (p != names.size()) return false;
  uint64_t entry_at = at + kRecordHead + table;
  std::string entry(kPageEntrySize, '\0');
  for (uint64_t i = 0; i < page_count; ++i, entry_at += kPageEntrySize) {
    if (!log.Read(entry_at, entry.size(), entry.data())) return false;
    PageEntry e;
    e.file = static_cast<uint16_t>(GetLe(entry.data(), 2));
    if (e.file >= file_count) return false;
    e.page = static_cast<uint32_t>(GetLe(entry.data() + 2, 4));
    e.pre_length = static_cast<uint16_t>(GetLe(entry.data() + 6, 2));
    e.pre_crc = static_cast<uint32_t>(GetLe(entry.data() + 8, 4));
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
  r->salt = static_cast<uint32_t>(GetLe(head, 4));
  r->length = GetLe(head + 4, 4);
  r->sequence = GetLe(head + 8, 8);
  uint32_t crc = ChainStart(chain);
  char stored[kRecordTrailer];
  if (!log.Crc(at, r->length - kRecordTrailer, &crc) ||
      !log.Read(at + r->length - kRecordTrailer, kRecordTrailer, stored) ||
      crc != GetLe(stored, kRecordTrailer)) {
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

// A log as read from its file.
struct ParsedLog {
  bool header_sound = false;
  uint32_t salt = 0;
  uint64_t generation = 0;
  int64_t transactions = 0;  // whole records one after another from the header
  Images files;              // their pages
  int64_t torn_record = 0;   // the record begun after them and cut short, if any
  // Whole records found beyond bytes that are no record: the first and last sequence numbers
  // of those that cannot be written back, and their pages.
  int64_t first_unread = 0;
  int64_t last_unread = 0;
  Images later;
};

// The whole records that follow one another from `at` (the first of them sequence `sequence`,
// chained from `chain`) into *images; where they end.
uint64_t ReadRun(LogReader& log, uint64_t at, uint32_t salt, uint64_t sequence, uint32_t chain,
                 Images* images, int64_t* count) {
  Record r;
  while (ReadRecord(log, at, {false, salt, sequence, sequence}, chain, &r)) {
    TakeRecord(r, images);
    chain = r.crc;
    ++sequence;
    ++*count;
    at += r.length;
  }
  return at;
}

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
      const uint64_t sequence = GetLe(head + 8, 8), length = GetLe(head + 4, 4);
      const uint64_t at = start + i;
      if (sequence < rule.first || sequence > rule.last || length < kRecordHead + kRecordTrailer ||
          length > log.size() - at) {
        continue;
      }
      char before[kRecordTrailer];
      if (at < kLogHeaderSize || !log.Read(at - kRecordTrailer, kRecordTrailer, before)) continue;
      if (ReadRecord(log, at, rule, static_cast<uint32_t>(GetLe(before, kRecordTrailer)), r)) {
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
    at = ReadRun(log, found + r.length, salt, r.sequence + 1, r.crc, &parsed->later, &count);
    last = r.sequence + static_cast<uint64_t>(count);
    parsed->last_unread = static_cast<int64_t>(last);
  }
}

// Reads the log: the header, the whole records that follow it, and whole records beyond bytes
// that are no record.
void ParseLog(LogReader& log, ParsedLog* parsed) {
  char header[kLogHeaderSize];
  if (log.size() < kLogHeaderSize || !log.Read(0, kLogHeaderSize, header)) return;
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0 || GetLe(header + 8, 4) != kVersion ||
      Crc32(header, 28) != GetLe(header + 28, 4)) {
    ReadLaterRecords(log, kLogHeaderSize, true, 0, 0, parsed);
    return;
  }
  parsed->header_sound = true;
  parsed->salt = static_cast<uint32_t>(GetLe(header + 12, 4));
  parsed->generation = GetLe(header + 16, 8);
  const uint64_t end =
      ReadRun(log, kLogHeaderSize, parsed->salt, 1, static_cast<uint32_t>(GetLe(header + 28, 4)),
              &parsed->files, &parsed->transactions);
  const auto next = static_cast<uint64_t>(parsed->transactions) + 1;
  char head[kRecordHead];
  // A record of this log begun there and not whole: the end a crash leaves.
  if (end + kRecordHead <= log.size() && log.Read(end, kRecordHead, head) &&
      GetLe(head, 4) == parsed->salt && GetLe(head + 8, 8) == next) {
    parsed->torn_record = static_cast<int64_t>(next);
  }
  if (end < log.size()) ReadLaterRecords(log, end + 1, false, parsed->salt, next - 1, parsed);
}

// True when the files lack a page that the later records leave: those records hold changes
// that were never written back.
bool FilesLack(platform::FileSystem& files, const Images& later) {
  for (const auto& [name, images] : later) {
    std::unique_ptr<platform::File> file;
    uint64_t size = 0;
    if (files.Open(name, &file) != IoStatus::kOk || file->Size(&size) != IoStatus::kOk) {
      return true;
    }
    for (const auto& [number, page] : images.pages) {
      Page current;
      size_t length = 0;
      if (!ReadPage(*file, size, number, &current, &length) ||
          Crc32(current.data(), kPageSize) != page.last_crc) {
        return true;
      }
    }
  }
  return false;
}

// "records 3 to 6", "record 3".
std::string RecordRange(int64_t first, int64_t last) {
  if (last <= first) return "record " + std::to_string(first);
  return "records " + std::to_string(first) + " to " + std::to_string(last);
}

// Whether the files hold, on every page the log changes, what the log expects there. *problem
// names the first file that does not.
bool LogBelongs(platform::FileSystem& files, const Images& log, bool* readable,
                std::string* problem) {
  // A write-back stops at its first failed write, which may have reached its file in part (a
  // short write): one page may hold neither what the log expects nor any of its images. Files
  // put back from a copy differ in more than that (every header the log changes, at least).
  int torn = 0;
  std::string first_torn;
  for (const auto& [name, images] : log) {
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

// Writes the last image of every page of one file back, from the log, runs of neighbours in one
// write each (at most a chunk at a time), each within the file's size after the log.
IoStatus WriteBackFromLog(LogReader& log, platform::File& target, const FileImages& images) {
  std::string run;
  uint32_t first = 0, next = 0;
  const auto write = [&]() -> IoStatus {
    const uint64_t at = uint64_t{first} * kPageSize;
    if (run.empty() || at >= images.size) return IoStatus::kOk;
    return target.WriteAt(at, run.data(),
                          static_cast<size_t>(std::min<uint64_t>(run.size(), images.size - at)));
  };
  for (const auto& [number, page] : images.pages) {
    if (!run.empty() && (number != next || run.size() >= kChunk)) {
      if (IoStatus io = write(); io != IoStatus::kOk) return io;
      run.clear();
    }
    if (run.empty()) first = number;
    const size_t at = run.size();
    run.resize(at + kPageSize);
    if (!log.Read(page.last_at, kPageSize, run.data() + at)) return IoStatus::kError;
    next = number + 1;
  }
  return write();
}

// The log of files read and judged: *parsed, and in *contents whether it can be read and whether
// it is damaged (problem then says so). Nothing is written.
void ReadAndJudge(platform::FileSystem& files, platform::File& file, ParsedLog* parsed,
                  LogContents* contents) {
  LogReader log(file);
  if (!log.failed()) ParseLog(log, parsed);
  if (log.failed()) {
    contents->readable = false;
    contents->problem = std::string(kLogFileName) + " cannot be read";
    return;
  }
  contents->torn_header = !parsed->header_sound && log.size() > 0;
  contents->transactions = parsed->transactions;
  if (parsed->first_unread == 0 || !FilesLack(files, parsed->later)) {
    contents->torn_record = parsed->torn_record;
    return;
  }
  contents->damaged = true;
  contents->header_damaged = !parsed->header_sound;
  contents->torn_header = false;
  contents->first_unread = parsed->first_unread;
  contents->last_unread = parsed->last_unread;
  contents->problem = std::string(kLogFileName) +
                      " is damaged: " + (contents->header_damaged ? "its header and " : "its ") +
                      RecordRange(parsed->first_unread, parsed->last_unread) +
                      " cannot be read, and changes they hold are not in the files";
}

// Opens the log of files; kNotFound when there is none. *reason gets the system's words for any
// other failure.
IoStatus OpenLog(platform::FileSystem& files, std::unique_ptr<platform::File>* file,
                 std::string* problem) {
  // A link to nothing in its place is there too; its open fails.
  if (!files.Exists(kLogFileName)) return IoStatus::kNotFound;
  const IoStatus io = files.Open(kLogFileName, file);
  if (io != IoStatus::kOk && io != IoStatus::kNotFound) {
    const std::string why = files.LastError();
    *problem = std::string(kLogFileName) + " cannot be read" + (why.empty() ? "" : ": " + why);
  }
  return io;
}

}  // namespace

LogContents InspectLog(platform::FileSystem& files) {
  LogContents contents;
  std::unique_ptr<platform::File> file;
  const IoStatus io = OpenLog(files, &file, &contents.problem);
  if (io == IoStatus::kNotFound) return contents;
  contents.present = true;
  if (io != IoStatus::kOk) {
    contents.readable = false;
    return contents;
  }
  ParsedLog log;
  ReadAndJudge(files, *file, &log, &contents);
  if (!contents.readable || contents.damaged) return contents;
  contents.belongs = LogBelongs(files, log.files, &contents.readable, &contents.problem);
  if (!contents.readable) contents.belongs = true;
  return contents;
}

StoreStatus RedoLog::Recover() {
  if (recovered_) return recovery_;
  recovered_ = true;
  std::unique_ptr<platform::File> file;
  IoStatus io = OpenLog(files_, &file, &problem_);
  if (io == IoStatus::kNotFound) return recovery_ = StoreStatus::kOk;
  if (io != IoStatus::kOk) return recovery_ = StoreStatus::kIoFailed;
  ParsedLog log;
  LogContents contents;
  ReadAndJudge(files_, *file, &log, &contents);
  if (!contents.readable || contents.damaged) {
    // Kept byte for byte: nothing opens, so nothing writes the log or the files.
    problem_ = contents.problem;
    damaged_ = contents.damaged;
    return recovery_ = contents.damaged ? StoreStatus::kLogStuck : StoreStatus::kIoFailed;
  }
  // The header is written only when the log holds nothing the files lack (a new log, or one
  // whose changes a checkpoint has written back and synced): a header torn by the end of the
  // process is an empty log.
  if (!log.header_sound) return recovery_ = StoreStatus::kOk;
  generation_ = log.generation;
  if (log.transactions == 0) return recovery_ = StoreStatus::kOk;
  bool readable = true;
  if (!LogBelongs(files_, log.files, &readable, &problem_)) {
    return recovery_ = StoreStatus::kLogStuck;
  }
  // Every page to its last image, every file synced; only then may the log start anew.
  LogReader reader(*file);
  for (const auto& [name, images] : log.files) {
    std::unique_ptr<platform::File> target;
    io = files_.Open(name, &target);
    if (io == IoStatus::kOk) io = WriteBackFromLog(reader, *target, images);
    if (io == IoStatus::kOk) io = target->Sync();
    if (io != IoStatus::kOk) {
      problem_ = name + " could not be written: the changes in " + kLogFileName +
                 " stay there for the next start";
      return recovery_ = StatusOf(io);
    }
  }
  log_allocated_ = reader.size();
  log_ = std::move(file);
  if (io = WriteHeader(); io != IoStatus::kOk) {
    problem_ = std::string(kLogFileName) + " could not be written";
    return recovery_ = StatusOf(io);
  }
  return recovery_ = StoreStatus::kOk;
}

}  // namespace qm::store
