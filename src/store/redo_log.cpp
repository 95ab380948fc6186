// The redo log: transactions in memory, commit records appended to the log, checkpoints, and the
// write-back of a log left by an earlier run.
#include "store/redo_log.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <set>

namespace qm::store {

using platform::IoStatus;

namespace {

constexpr char kMagic[8] = {'Q', 'M', 'K', 'L', 'O', 'G', '\r', '\n'};
constexpr uint32_t kVersion = 1;
constexpr int kRecordHead = 24;
constexpr int kPageEntryHead = 12;
constexpr int kPageEntrySize = kPageEntryHead + kPageSize;
constexpr uint16_t kNoPreImage = 0xFFFF;

void PutLe(std::string* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t GetLe(const char* p, int bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | b[i];
  return value;
}

uint32_t NewSalt(uint64_t generation) {
  std::random_device device;
  uint32_t salt = device();
  salt ^= static_cast<uint32_t>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^ (generation * 0x9E3779B9u) ^
      static_cast<uint64_t>(::getpid()));
  return salt;
}

std::string EncodeHeader(uint32_t salt, uint64_t generation) {
  std::string b(kMagic, sizeof kMagic);
  PutLe(&b, kVersion, 4);
  PutLe(&b, salt, 4);
  PutLe(&b, generation, 8);
  PutLe(&b, 0, 4);
  PutLe(&b, Crc32(b.data(), b.size()), 4);
  return b;
}

uint32_t ChainStart(uint32_t previous_crc) {
  char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((previous_crc >> (8 * i)) & 0xFF);
  return Crc32(bytes, 4);
}

StoreStatus StatusOf(IoStatus io) {
  return io == IoStatus::kNoSpace ? StoreStatus::kDiskFull : StoreStatus::kInvalidRecordNumber;
}

// Up to one page of a file at page number `page`, zero past its end; false on a failed read.
bool ReadPage(platform::File& file, uint64_t file_size, uint32_t page, Page* out,
              size_t* length) {
  out->fill(0);
  const uint64_t at = uint64_t{page} * kPageSize;
  *length = at >= file_size ? 0 : static_cast<size_t>(std::min<uint64_t>(kPageSize, file_size - at));
  return *length == 0 || file.ReadAt(at, out->data(), *length) == IoStatus::kOk;
}

// A log as read from its file: the committed transactions since its last checkpoint.
struct ParsedLog {
  bool header_sound = false;
  uint32_t salt = 0;
  uint64_t generation = 0;
  int64_t transactions = 0;
  struct PageImages {
    const char* last = nullptr;      // the page as the last transaction left it
    int pre_length = -1;             // the pre-image of its first change, if the log has it
    uint32_t pre_crc = 0;
    std::set<uint32_t> image_crcs;  // every image of the page in the log
  };
  struct FileImages {
    uint64_t size = 0;
    std::map<uint32_t, PageImages> pages;
  };
  std::map<std::string, FileImages> files;
};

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
    const uint64_t file_count = GetLe(r + 16, 4), page_count = GetLe(r + 20, 4);
    size_t p = kRecordHead;
    std::vector<std::pair<std::string, uint64_t>> names;
    bool sound = true;
    for (uint64_t i = 0; i < file_count && sound; ++i) {
      if (p + 1 > length - 4) { sound = false; break; }
      const size_t n = static_cast<uint8_t>(r[p]);
      if (p + 1 + n + 8 > length - 4) { sound = false; break; }
      names.emplace_back(std::string(r + p + 1, n), GetLe(r + p + 1 + n, 8));
      p += 1 + n + 8;
    }
    if (!sound || p + page_count * kPageEntrySize != length - 4) break;
    for (uint64_t i = 0; i < page_count; ++i, p += kPageEntrySize) {
      const uint64_t index = GetLe(r + p, 2);
      if (index >= names.size()) { sound = false; break; }
    }
    if (!sound) break;
    p -= page_count * kPageEntrySize;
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
      const bool as_before = page.pre_length >= 0 && length >= static_cast<size_t>(page.pre_length) &&
                             Crc32(current.data(), page.pre_length) == page.pre_crc;
      if (as_before || page.image_crcs.count(Crc32(current.data(), kPageSize)) != 0) continue;
      if (torn++ == 0) {
        first_torn = name;
        continue;
      }
      *problem = std::string(kLogFileName) + " does not belong to the files beside it: " +
                 first_torn + (first_torn == name ? "" : " and " + name) +
                 " hold other bytes than the log expects";
      return false;
    }
  }
  return true;
}

// Writes the pages [first, last] of images (in page order) to file in one write, each within size.
IoStatus WriteRun(platform::File& file, uint64_t size, uint32_t first,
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

}  // namespace

uint32_t Crc32(const void* bytes, size_t n, uint32_t crc) {
  const auto* b = static_cast<const Bytef*>(bytes);
  while (n > 0) {
    const auto chunk = static_cast<uInt>(std::min<size_t>(n, 1u << 30));
    crc = static_cast<uint32_t>(crc32(crc, b, chunk));
    b += chunk;
    n -= chunk;
  }
  return crc;
}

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

StoreStatus RedoLog::FailureStatus() const {
  return failure_ == IoStatus::kNoSpace ? StoreStatus::kDiskFull
                                        : StoreStatus::kInvalidRecordNumber;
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
    return recovery_ = StoreStatus::kInvalidRecordNumber;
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
    return recovery_ = StoreStatus::kInvalidRecordNumber;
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

IoStatus RedoLog::WriteHeader() {
  generation_++;
  salt_ = NewSalt(generation_);
  const std::string header = EncodeHeader(salt_, generation_);
  // Not synced on its own: a header is written only when the log holds nothing the files lack,
  // so an old header that a power cut brings back replays only what the files hold already; the
  // next commit's sync takes the new one to the disk with its record.
  IoStatus io = log_->WriteAt(0, header.data(), header.size());
  if (io != IoStatus::kOk) return io;
  chain_crc_ = static_cast<uint32_t>(GetLe(header.data() + 28, 4));
  sequence_ = 0;
  log_end_ = synced_end_ = kLogHeaderSize;
  return IoStatus::kOk;
}

IoStatus RedoLog::EnsureLog() {
  if (log_) return IoStatus::kOk;
  IoStatus io = files_.Open(kLogFileName, &log_);
  if (io == IoStatus::kNotFound) io = files_.Create(kLogFileName, &log_);
  if (io != IoStatus::kOk) {
    log_.reset();
    return io;
  }
  // Each run starts a generation of its own: records of earlier ones no longer count.
  if (io = WriteHeader(); io != IoStatus::kOk) log_.reset();
  if (io == IoStatus::kOk) io = log_->Size(&log_allocated_);
  if (io != IoStatus::kOk) log_.reset();
  return io;
}

LoggedFileState* RedoLog::Register(const std::string& name, std::unique_ptr<platform::File> file) {
  for (auto& state : states_) {
    if (state->name != name) continue;
    // A file made anew (removed and created again) while the log holds nothing of it.
    if (state->committed.empty() && !state->touched) {
      if (file->Size(&state->disk_size) != IoStatus::kOk) return nullptr;
      state->file = std::move(file);
      state->size = state->disk_size;
    }
    return state.get();
  }
  auto state = std::make_unique<LoggedFileState>();
  state->name = name;
  state->file = std::move(file);
  if (state->file->Size(&state->disk_size) != IoStatus::kOk) return nullptr;
  state->size = state->disk_size;
  state->index = static_cast<int>(states_.size());
  states_.push_back(std::move(state));
  return states_.back().get();
}

uint64_t RedoLog::Size(const LoggedFileState& f) const {
  return f.touched ? f.pending_size : f.size;
}

IoStatus RedoLog::Read(LoggedFileState& f, uint64_t offset, void* buffer, size_t n, size_t* got) {
  const uint64_t size = Size(f);
  const size_t available =
      offset >= size ? 0 : static_cast<size_t>(std::min<uint64_t>(n, size - offset));
  if (got != nullptr) *got = available;
  auto* out = static_cast<char*>(buffer);
  if (f.committed.empty() && f.pending.empty()) {
    if (available > 0) {
      if (IoStatus io = f.file->ReadAt(offset, out, available); io != IoStatus::kOk) return io;
    }
    return available == n ? IoStatus::kOk : IoStatus::kShortRead;
  }
  uint64_t at = offset;
  const uint64_t end = offset + available;
  while (at < end) {
    const auto number = static_cast<uint32_t>(at / kPageSize);
    const uint64_t page_start = uint64_t{number} * kPageSize;
    const Page* page = nullptr;
    if (auto p = f.pending.find(number); p != f.pending.end()) {
      page = p->second.page.get();
    } else if (auto c = f.committed.find(number); c != f.committed.end()) {
      page = c->second.get();
    }
    if (page != nullptr) {
      const size_t take = static_cast<size_t>(std::min<uint64_t>(page_start + kPageSize, end) - at);
      std::memcpy(out + (at - offset), page->data() + (at - page_start), take);
      at += take;
      continue;
    }
    // A run of pages that only the disk holds, read in one go.
    uint64_t run_end = page_start + kPageSize;
    while (run_end < end) {
      const auto next = static_cast<uint32_t>(run_end / kPageSize);
      if (f.pending.count(next) != 0 || f.committed.count(next) != 0) break;
      run_end += kPageSize;
    }
    run_end = std::min(run_end, end);
    const uint64_t from_disk = at >= f.disk_size ? 0 : std::min(run_end, f.disk_size) - at;
    if (from_disk > 0) {
      if (IoStatus io = f.file->ReadAt(at, out + (at - offset), from_disk); io != IoStatus::kOk) {
        return io;
      }
    }
    std::memset(out + (at - offset) + from_disk, 0, run_end - at - from_disk);
    at = run_end;
  }
  return available == n ? IoStatus::kOk : IoStatus::kShortRead;
}

IoStatus RedoLog::Write(LoggedFileState& f, uint64_t offset, const void* buffer, size_t n) {
  if (!f.touched) {
    f.touched = true;
    f.pending_size = f.size;
    touched_.push_back(&f);
  }
  const auto* in = static_cast<const char*>(buffer);
  uint64_t at = offset;
  const uint64_t end = offset + n;
  while (at < end) {
    const auto number = static_cast<uint32_t>(at / kPageSize);
    const uint64_t page_start = uint64_t{number} * kPageSize;
    auto [it, added] = f.pending.try_emplace(number);
    LoggedFileState::Pending& pending = it->second;
    if (added) {
      pending.page = std::make_unique<Page>();
      if (auto c = f.committed.find(number); c != f.committed.end()) {
        *pending.page = *c->second;
      } else {
        // The first change of this page since the last checkpoint: its bytes on disk are the
        // pre-image that ties the log to this file.
        size_t length = 0;
        if (!ReadPage(*f.file, f.disk_size, number, pending.page.get(), &length)) {
          f.pending.erase(it);
          return IoStatus::kError;
        }
        pending.pre_length = static_cast<int>(length);
        pending.pre_crc = Crc32(pending.page->data(), length);
      }
    }
    const size_t take = static_cast<size_t>(std::min<uint64_t>(page_start + kPageSize, end) - at);
    std::memcpy(pending.page->data() + (at - page_start), in + (at - offset), take);
    at += take;
  }
  f.pending_size = std::max(f.pending_size, end);
  return IoStatus::kOk;
}

void RedoLog::Begin() {
  in_operation_ = true;
  sync_asked_ = false;
  sync_failed_ = false;
  write_failed_ = false;
  failure_ = IoStatus::kOk;
}

void RedoLog::Forget() {
  for (LoggedFileState* f : touched_) {
    f->pending.clear();
    f->touched = false;
  }
  touched_.clear();
}

std::string RedoLog::EncodeRecord() {
  size_t pages = 0, names = 0;
  std::vector<LoggedFileState*> files;
  for (LoggedFileState* f : touched_) {
    if (f->pending.empty() && f->pending_size == f->size) continue;
    files.push_back(f);
    pages += f->pending.size();
    names += 1 + f->name.size() + 8;
  }
  if (files.empty()) return {};
  std::string r;
  r.reserve(kRecordHead + names + pages * kPageEntrySize + 4);
  PutLe(&r, salt_, 4);
  PutLe(&r, 0, 4);  // the length, set below
  PutLe(&r, sequence_ + 1, 8);
  PutLe(&r, files.size(), 4);
  PutLe(&r, pages, 4);
  for (LoggedFileState* f : files) {
    r.push_back(static_cast<char>(f->name.size()));
    r += f->name;
    PutLe(&r, f->pending_size, 8);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    for (const auto& [number, pending] : files[i]->pending) {
      PutLe(&r, i, 2);
      PutLe(&r, number, 4);
      PutLe(&r, pending.pre_length < 0 ? kNoPreImage : pending.pre_length, 2);
      PutLe(&r, pending.pre_length < 0 ? 0 : pending.pre_crc, 4);
      r.append(pending.page->data(), kPageSize);
    }
  }
  const uint64_t length = r.size() + 4;
  for (int i = 0; i < 4; ++i) r[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  PutLe(&r, Crc32(r.data(), r.size(), ChainStart(chain_crc_)), 4);
  return r;
}

bool RedoLog::TakeBack(uint64_t at) {
  // What may have reached the log of the failed record must not be found by the next start.
  if (log_->Truncate(at) != IoStatus::kOk || log_->Sync() != IoStatus::kOk) return false;
  log_allocated_ = at;
  return true;
}

RedoLog::Outcome RedoLog::End(bool undo, bool sync) {
  in_operation_ = false;
  sync = sync || sync_asked_;
  sync_asked_ = false;
  if (undo || stuck_ || write_failed_) {
    // Nothing written, nothing to undo: the files stand as they are.
    const bool wrote = !touched_.empty();
    Forget();
    return wrote || write_failed_ ? Outcome::kUndone : Outcome::kDone;
  }
  // The log's header (with the salt the record carries) comes first.
  IoStatus io = EnsureLog();
  const std::string record = io == IoStatus::kOk ? EncodeRecord() : std::string();
  if (io == IoStatus::kOk && record.empty()) {
    Forget();
    if (sync) {
      if (IoStatus sync_io = SyncCommitted(); sync_io != IoStatus::kOk) {
        sync_failed_ = true;
        NoteFailedWrite(sync_io);
        return Outcome::kUndone;
      }
    }
    return Outcome::kDone;
  }
  const uint64_t at = log_end_;
  if (io == IoStatus::kOk && at + record.size() > log_allocated_) {
    const uint64_t grown = at + record.size() + kLogGrowth;
    const std::string zeros(grown - log_allocated_, '\0');
    io = log_->WriteAt(log_allocated_, zeros.data(), zeros.size());
    if (io == IoStatus::kOk) log_allocated_ = grown;
  }
  if (io == IoStatus::kOk) io = log_->WriteAt(at, record.data(), record.size());
  if (io == IoStatus::kOk && sync) {
    io = log_->Sync();
    sync_failed_ = io != IoStatus::kOk;
  }
  if (io != IoStatus::kOk) {
    NoteFailedWrite(io);
    Forget();
    if (log_ && !TakeBack(at)) {
      stuck_ = true;
      return Outcome::kStuck;
    }
    return Outcome::kUndone;
  }
  // Committed: the pages join those that the next checkpoint writes back.
  for (LoggedFileState* f : touched_) {
    for (auto& [number, pending] : f->pending) f->committed[number] = std::move(pending.page);
    f->pending.clear();
    f->size = f->pending_size;
    f->touched = false;
  }
  touched_.clear();
  chain_crc_ = static_cast<uint32_t>(GetLe(record.data() + record.size() - 4, 4));
  sequence_++;
  log_end_ += record.size();
  if (sync) {
    synced_end_ = log_end_;
    durable_in_generation_ = true;
  }
  if (log_end_ >= kCheckpointBytes && (!checkpoint_failed_ || log_end_ >= retry_checkpoint_at_)) {
    // A checkpoint that fails leaves everything in the log and in memory: nothing is lost, and
    // it is tried again once the log has grown some more.
    if (Checkpoint() != StoreStatus::kOk) {
      checkpoint_failed_ = true;
      retry_checkpoint_at_ = log_end_ + kCheckpointBytes;
    }
  }
  return Outcome::kDone;
}

IoStatus RedoLog::SyncCommitted() {
  if (!log_ || synced_end_ == log_end_) return IoStatus::kOk;
  if (IoStatus io = log_->Sync(); io != IoStatus::kOk) return io;
  synced_end_ = log_end_;
  return IoStatus::kOk;
}

StoreStatus RedoLog::Checkpoint(bool tidy) {
  if (in_operation_ || stuck_ || !log_ || log_end_ == kLogHeaderSize) return StoreStatus::kOk;
  // The log first: a write-back cut short must find every page it wrote in the log.
  if (IoStatus io = SyncCommitted(); io != IoStatus::kOk) return StatusOf(io);
  for (auto& state : states_) {
    LoggedFileState& f = *state;
    if (f.committed.empty() && f.size == f.disk_size) continue;
    std::map<uint32_t, const Page*> ordered;
    for (const auto& [number, page] : f.committed) ordered.emplace(number, page.get());
    IoStatus io = WriteBack(*f.file, f.size, ordered, [](const Page* p) { return p->data(); });
    // A generation that no transaction asked to be durable (a bulk load that never syncs) is
    // handed to the system as it was written; every other write-back is on the disk before the
    // log may start anew.
    if (io == IoStatus::kOk && (tidy || durable_in_generation_)) io = f.file->Sync();
    if (io != IoStatus::kOk) return StatusOf(io);
  }
  if (IoStatus io = WriteHeader(); io != IoStatus::kOk) {
    // The files hold everything now, and the log still says so: a later checkpoint or the next
    // start writes the same bytes again.
    return StatusOf(io);
  }
  for (auto& state : states_) {
    state->committed.clear();
    state->disk_size = state->size;
  }
  checkpoint_failed_ = false;
  durable_in_generation_ = false;
  checkpoints_++;
  // Records past the header carry an earlier salt and count for nothing; cutting them off only
  // keeps the file small.
  if (tidy) {
    if (IoStatus io = log_->Truncate(kLogHeaderSize); io != IoStatus::kOk) return StatusOf(io);
    log_allocated_ = kLogHeaderSize;
  }
  return StoreStatus::kOk;
}

namespace {

// A file read and written through the log.
class LoggedFile : public platform::File {
 public:
  LoggedFile(RedoLog& log, LoggedFileState& state) : log_(log), state_(state) {}
  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    return log_.Read(state_, offset, buffer, n, got);
  }
  IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
    if (log_.stuck() || log_.refusing()) return IoStatus::kError;
    if (log_.in_operation()) {
      IoStatus io = log_.Write(state_, offset, buffer, n);
      if (io != IoStatus::kOk) log_.NoteFailedWrite(io);
      return io;
    }
    // A write outside any transaction is one of its own.
    log_.Begin();
    IoStatus io = log_.Write(state_, offset, buffer, n);
    if (io != IoStatus::kOk) log_.NoteFailedWrite(io);
    if (log_.End(io != IoStatus::kOk) != RedoLog::Outcome::kDone && io == IoStatus::kOk) {
      io = log_.FailureStatus() == StoreStatus::kDiskFull ? IoStatus::kNoSpace : IoStatus::kError;
    }
    return io;
  }
  IoStatus Size(uint64_t* size) override {
    *size = log_.Size(state_);
    return IoStatus::kOk;
  }
  IoStatus Sync() override {
    if (log_.in_operation()) {
      log_.AskSync();
      return IoStatus::kOk;
    }
    return log_.SyncCommitted();
  }

 private:
  RedoLog& log_;
  LoggedFileState& state_;
};

}  // namespace

IoStatus LoggedFileSystem::Open(const std::string& name, std::unique_ptr<platform::File>* file) {
  if (log_.Recover() != StoreStatus::kOk) return IoStatus::kError;
  std::unique_ptr<platform::File> inner;
  IoStatus io = target_.Open(name, &inner);
  if (io != IoStatus::kOk) return io;
  LoggedFileState* state = log_.Register(name, std::move(inner));
  if (state == nullptr) return IoStatus::kError;
  *file = std::make_unique<LoggedFile>(log_, *state);
  return IoStatus::kOk;
}

IoStatus LoggedFileSystem::Create(const std::string& name, std::unique_ptr<platform::File>* file) {
  if (log_.Recover() != StoreStatus::kOk) return IoStatus::kError;
  std::unique_ptr<platform::File> inner;
  IoStatus io = target_.Create(name, &inner);
  // The new file is on the disk before the log may name it.
  if (io == IoStatus::kOk) io = inner->Sync();
  if (io != IoStatus::kOk) return io;
  LoggedFileState* state = log_.Register(name, std::move(inner));
  if (state == nullptr) return IoStatus::kError;
  *file = std::make_unique<LoggedFile>(log_, *state);
  return IoStatus::kOk;
}

}  // namespace qm::store
