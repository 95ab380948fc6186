// The read view: the log read once for the records it lays over the files, and again after each
// read of the files, to tell whether the bytes read are still the view's (the rule is in
// store/read_view.h).
#include "store/read_view.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "store/redo_log_format.h"
#include "store/redo_log_reading.h"

namespace qm::store {

using platform::IoStatus;
using namespace log_format;
using namespace log_reading;

namespace {

bool SoundHeader(const char* header) {
  return std::memcmp(header, kMagic, sizeof kMagic) == 0 &&
         GetField(header, header::kVersion) == kVersion &&
         Crc32(header, header::kCrc.at) == GetField(header, header::kCrc);
}

// The bytes of a page that a file of `size` bytes holds (0 to 512).
int PageLength(uint64_t size, uint32_t page) {
  const uint64_t at = uint64_t{page} * kPageSize;
  return at >= size ? 0 : static_cast<int>(std::min<uint64_t>(kPageSize, size - at));
}

}  // namespace

struct ReadView::State {
  platform::FileSystem* folder = nullptr;
  std::unique_ptr<platform::File> log;  // read-only; none while the folder has no log
  bool known = false;                   // the generation is known: `header` holds it
  char header[kLogHeaderSize] = {};
  uint32_t salt = 0;
  uint64_t generation = 0;
  int64_t transactions = 0;
  Images view;   // the pages of records 1..n: where their last images are, the files' sizes
  Images later;  // the pages of the records after them, with their pre-images
  // Where the records read so far end, the last one's sequence number and CRC.
  uint64_t tail_at = 0;
  uint64_t tail_sequence = 0;
  uint32_t tail_chain = 0;
  bool broken = false;

  bool Break() {
    broken = true;
    return false;
  }

  enum class Started { kRead, kAgain, kUnreadable };
  // Starts the view at the log as it is now: kAgain when its header changed while it was read.
  Started Start() {
    view.clear();
    later.clear();
    known = false;
    broken = false;
    transactions = 0;
    generation = 0;
    log.reset();
    if (!folder->Exists(kLogFileName)) return Started::kRead;
    if (folder->OpenReadOnly(kLogFileName, &log) != IoStatus::kOk) return Started::kUnreadable;
    LogReader reader(*log);
    ParsedLog parsed;
    if (!reader.failed()) ParseLog(reader, &parsed);
    if (reader.failed()) return Started::kUnreadable;
    // Without a sound header the log holds nothing the files lack (a header is written only
    // then): the view is the files.
    if (!parsed.header_sound) return Started::kRead;
    if (!reader.Read(0, kLogHeaderSize, header)) return Started::kUnreadable;
    if (!SoundHeader(header) || GetField(header, header::kSalt) != parsed.salt ||
        GetField(header, header::kGeneration) != parsed.generation) {
      return Started::kAgain;
    }
    known = true;
    salt = parsed.salt;
    generation = parsed.generation;
    transactions = parsed.transactions;
    view = std::move(parsed.files);
    tail_at = parsed.end;
    tail_sequence = static_cast<uint64_t>(parsed.transactions);
    tail_chain = parsed.chain;
    return Started::kRead;
  }

  // Reads the records committed since the last look into `later`: false (broken) when the
  // generation is no longer the view's or its records no longer follow as they were read.
  bool Validate() {
    if (broken) return false;
    if (!log) {
      if (!folder->Exists(kLogFileName)) return true;
      if (folder->OpenReadOnly(kLogFileName, &log) != IoStatus::kOk) return Break();
    }
    if (known) {
      if (!NothingSince()) return !broken;
    } else if (!FollowFirstGeneration()) {
      return !broken;
    }
    LogReader reader(*log);
    if (reader.failed()) return Break();
    int64_t count = 0;
    tail_at = ReadRun(reader, tail_at, salt, tail_sequence + 1, &tail_chain, &later, &count);
    tail_sequence += static_cast<uint64_t>(count);
    return !reader.failed() || Break();
  }

  // The view's header and records still there: false with the view broken when they are not,
  // false when no record follows them (the usual case, in two reads), true when one may.
  bool NothingSince() {
    char now[kLogHeaderSize];
    if (log->ReadAt(0, now, sizeof now) != IoStatus::kOk ||
        std::memcmp(now, header, sizeof now) != 0) {
      return Break();
    }
    // The last record's CRC (the header's when there is none) and the head of what follows it.
    char around[kRecordTrailer + kRecordHead] = {};
    size_t got = 0;
    const IoStatus io = log->ReadAt(tail_at - kRecordTrailer, around, sizeof around, &got);
    if ((io != IoStatus::kOk && io != IoStatus::kShortRead) || got < kRecordTrailer ||
        GetFixed(around, kRecordTrailer) != tail_chain) {
      return Break();
    }
    const char* head = around + kRecordTrailer;
    return got == sizeof around && GetField(head, record::kSalt) == salt &&
           GetField(head, record::kSequence) == tail_sequence + 1;
  }

  // A view taken without a sound header: the files held everything then, so the first generation
  // the program starts since counts from its first record; a later one cannot be followed (the
  // view is broken). False when there is nothing to follow yet.
  bool FollowFirstGeneration() {
    char now[kLogHeaderSize];
    size_t got = 0;
    const IoStatus io = log->ReadAt(0, now, sizeof now, &got);
    if (io != IoStatus::kOk && io != IoStatus::kShortRead) return Break();
    if (got < sizeof now || !SoundHeader(now)) return false;
    if (GetField(now, header::kGeneration) != 1) return Break();
    std::memcpy(header, now, sizeof header);
    known = true;
    salt = static_cast<uint32_t>(GetField(now, header::kSalt));
    generation = 1;
    tail_at = kLogHeaderSize;
    tail_sequence = 0;
    tail_chain = static_cast<uint32_t>(GetField(now, header::kCrc));
    return true;
  }

  // The pages of the file that later records first change, when there are any.
  const FileImages* LaterOf(const std::string& name) const {
    const auto found = later.find(name);
    return found == later.end() ? nullptr : &found->second;
  }
};

namespace {

// A file of the view: the pages the view's records change from the log, the others from the
// disk, each disk read confirmed against the log read after it.
class ViewFile : public platform::File {
 public:
  ViewFile(std::shared_ptr<ReadView::State> state, std::string name,
           std::unique_ptr<platform::File> disk, const FileImages* images, uint64_t size)
      : state_(std::move(state)),
        name_(std::move(name)),
        disk_(std::move(disk)),
        images_(images),
        size_(size) {}

  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    const size_t count =
        offset >= size_ ? 0 : static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
    if (got != nullptr) *got = count;
    if (state_->broken) return IoStatus::kError;
    if (count > 0) {
      const auto first = static_cast<uint32_t>(offset / kPageSize);
      const auto last = static_cast<uint32_t>((offset + count - 1) / kPageSize);
      pages_.assign(size_t{last - first + 1} * kPageSize, '\0');
      disk_lengths_.assign(last - first + 1, -1);
      if (IoStatus io = ReadPages(first, last); io != IoStatus::kOk) return io;
      if (!state_->Validate() || !DiskPagesStand(first)) return IoStatus::kError;
      std::memcpy(buffer, pages_.data() + (offset - uint64_t{first} * kPageSize), count);
    }
    return count == n ? IoStatus::kOk : IoStatus::kShortRead;
  }
  IoStatus WriteAt(uint64_t, const void*, size_t) override { return IoStatus::kDenied; }
  IoStatus Size(uint64_t* size) override {
    *size = size_;
    return state_->broken ? IoStatus::kError : IoStatus::kOk;
  }
  IoStatus Sync() override { return IoStatus::kOk; }

 private:
  const PageImages* ViewPage(uint32_t page) const {
    if (images_ == nullptr) return nullptr;
    const auto found = images_->pages.find(page);
    return found == images_->pages.end() ? nullptr : &found->second;
  }

  // Pages first..last into pages_: runs that only the disk holds in one read each.
  IoStatus ReadPages(uint32_t first, uint32_t last) {
    for (uint32_t page = first; page <= last;) {
      char* out = pages_.data() + size_t{page - first} * kPageSize;
      if (const PageImages* image = ViewPage(page)) {
        if (state_->log->ReadAt(image->last_at, out, kPageSize) != IoStatus::kOk) {
          return IoStatus::kError;
        }
        ++page;
        continue;
      }
      uint32_t end = page + 1;
      while (end <= last && ViewPage(end) == nullptr) ++end;
      const uint64_t at = uint64_t{page} * kPageSize;
      size_t read = 0;
      const IoStatus io = disk_->ReadAt(at, out, size_t{end - page} * kPageSize, &read);
      if (io != IoStatus::kOk && io != IoStatus::kShortRead) return io;
      for (uint32_t p = page; p < end; ++p) {
        disk_lengths_[p - first] = PageLength(at + read, p);
      }
      page = end;
    }
    return IoStatus::kOk;
  }

  // True when every page read from the disk that a later record changes first still held that
  // record's pre-image.
  bool DiskPagesStand(uint32_t first) {
    const FileImages* later = state_->LaterOf(name_);
    if (later == nullptr) return true;
    for (size_t i = 0; i < disk_lengths_.size(); ++i) {
      if (disk_lengths_[i] < 0) continue;
      const auto found = later->pages.find(first + static_cast<uint32_t>(i));
      if (found == later->pages.end()) continue;
      const PageImages& page = found->second;
      const char* bytes = pages_.data() + i * kPageSize;
      if (page.pre_length != disk_lengths_[i] ||
          Crc32(bytes, static_cast<size_t>(page.pre_length)) != page.pre_crc) {
        return state_->Break();
      }
    }
    return true;
  }

  std::shared_ptr<ReadView::State> state_;
  std::string name_;
  std::unique_ptr<platform::File> disk_;
  const FileImages* images_;
  uint64_t size_;
  std::string pages_;
  std::vector<int> disk_lengths_;  // of each page read: its bytes on the disk, -1 from the log
};

}  // namespace

ReadView::ReadView() : state_(std::make_shared<State>()) {}
ReadView::~ReadView() = default;

bool ReadView::Take(platform::FileSystem& folder, std::string* problem, int attempts) {
  state_->folder = &folder;
  // A log cut back by the program (at a close, or a failed commit taken back) while it is read
  // fails the read: that is tried again too.
  State::Started started = State::Started::kAgain;
  for (tries_ = 1; tries_ <= attempts; ++tries_) {
    if (tries_ > 1) std::this_thread::sleep_for(std::chrono::milliseconds(tries_ - 1));
    started = state_->Start();
    if (started == State::Started::kRead && state_->Validate()) return true;
  }
  tries_ = attempts;
  state_->broken = true;
  *problem = started == State::Started::kUnreadable
                 ? std::string(kLogFileName) + " cannot be read"
                 : "the program wrote its changes back to the files each time they were read (" +
                       std::to_string(attempts) + " times); try again in a moment";
  return false;
}

bool ReadView::Holds() { return state_->Validate(); }
bool ReadView::broken() const { return state_->broken; }
int64_t ReadView::transactions() const { return state_->transactions; }
uint64_t ReadView::generation() const { return state_->generation; }

IoStatus ReadView::Create(const std::string&, std::unique_ptr<platform::File>*) {
  return IoStatus::kDenied;
}

IoStatus ReadView::Remove(const std::string&) { return IoStatus::kDenied; }

IoStatus ReadView::Open(const std::string& name, std::unique_ptr<platform::File>* file) {
  State& s = *state_;
  if (s.folder == nullptr || name == kLogFileName) return IoStatus::kNotFound;
  if (s.broken) return IoStatus::kError;
  std::unique_ptr<platform::File> disk;
  if (IoStatus io = s.folder->OpenReadOnly(name, &disk); io != IoStatus::kOk) return io;
  const auto named = s.view.find(name);
  const FileImages* images = named == s.view.end() ? nullptr : &named->second;
  uint64_t size = 0;
  if (images != nullptr) {
    size = images->size;
  } else if (disk->Size(&size) != IoStatus::kOk) {
    return IoStatus::kError;
  }
  if (!s.Validate()) return IoStatus::kError;
  // A file the view's records do not name has the size it had when the generation began: every
  // page a later record changes first says how much of it that size held.
  if (images == nullptr) {
    if (const FileImages* later = s.LaterOf(name)) {
      for (const auto& [number, page] : later->pages) {
        if (page.pre_length != PageLength(size, number)) {
          s.Break();
          return IoStatus::kError;
        }
      }
    }
  }
  *file = std::make_unique<ViewFile>(state_, name, std::move(disk), images, size);
  return IoStatus::kOk;
}

bool ReadView::Exists(const std::string& name) {
  if (state_->folder == nullptr || name == kLogFileName) return false;
  return state_->view.count(name) != 0 || state_->folder->Exists(name);
}

IoStatus ReadView::QueryFreeSpace(const std::string& name, platform::FreeSpace* space) {
  return state_->folder == nullptr ? IoStatus::kNotFound
                                   : state_->folder->QueryFreeSpace(name, space);
}

}  // namespace qm::store
