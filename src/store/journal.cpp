// The undo journal: saving old bytes before writes, marking operations done, undoing them.
#include "store/journal.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qm::store {

using platform::IoStatus;

namespace {

constexpr char kMagic[8] = {'Q', 'M', 'K', 'J', 'N', 'L', '\r', '\n'};
constexpr uint8_t kStateDone = 0;
constexpr uint8_t kStateOpen = 1;

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Crc32(const uint8_t* bytes, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = kCrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutLe(std::string* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t GetLe(const uint8_t* b, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | b[i];
  return value;
}

std::string EncodeHeader(uint64_t sequence, uint8_t state) {
  std::string b(kMagic, sizeof kMagic);
  PutLe(&b, sequence, 8);
  b.push_back(static_cast<char>(state));
  b.append(11, '\0');
  PutLe(&b, Crc32(reinterpret_cast<const uint8_t*>(b.data()), b.size()), 4);
  return b;
}

std::string EncodeEntry(uint64_t sequence, const JournalEntry& e) {
  std::string b;
  PutLe(&b, sequence, 8);
  b.push_back(static_cast<char>(e.file.size()));
  b += e.file;
  PutLe(&b, e.offset, 8);
  PutLe(&b, e.old_size, 8);
  PutLe(&b, e.old.size(), 4);
  b += e.old;
  PutLe(&b, Crc32(reinterpret_cast<const uint8_t*>(b.data()), b.size()), 4);
  return b;
}

// Reads the entry at *at: false when none is there whole with a sound check. On success *at moves
// past it.
bool ReadEntry(const std::string& bytes, size_t* at, uint64_t* sequence, JournalEntry* entry) {
  if (*at > bytes.size() || bytes.size() - *at < 29) return false;
  size_t left = bytes.size() - *at;
  const uint8_t* e = reinterpret_cast<const uint8_t*>(bytes.data()) + *at;
  size_t name_length = e[8];
  if (left < 29 + name_length + 4) return false;
  uint64_t n = GetLe(e + 25 + name_length, 4);
  if (left - 29 - name_length - 4 < n) return false;
  size_t body = 29 + name_length + n;
  if (Crc32(e, body) != GetLe(e + body, 4)) return false;
  *sequence = GetLe(e, 8);
  entry->file.assign(reinterpret_cast<const char*>(e + 9), name_length);
  entry->offset = GetLe(e + 9 + name_length, 8);
  entry->old_size = GetLe(e + 17 + name_length, 8);
  entry->old.assign(reinterpret_cast<const char*>(e + 29 + name_length), n);
  *at += body + 4;
  return true;
}

// The header's sequence number and state, or false when the header cannot be read as one.
bool ReadHeader(const std::string& bytes, uint64_t* sequence, uint8_t* state) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytes.size() < kJournalHeaderSize || std::memcmp(b, kMagic, sizeof kMagic) != 0 ||
      Crc32(b, 28) != GetLe(b + 28, 4)) {
    return false;
  }
  *sequence = GetLe(b + 8, 8);
  *state = b[16];
  return true;
}

// The journal's unfinished operation: its sequence number and entries, or false when the journal
// says nothing is under way (or cannot be read as a journal at all).
bool ParseUnfinished(const std::string& bytes, uint64_t* sequence,
                     std::vector<JournalEntry>* entries) {
  uint8_t state = kStateDone;
  if (!ReadHeader(bytes, sequence, &state) || state != kStateOpen) return false;
  entries->clear();
  size_t at = kJournalHeaderSize;
  uint64_t entry_sequence = 0;
  JournalEntry entry;
  while (ReadEntry(bytes, &at, &entry_sequence, &entry) && entry_sequence == *sequence) {
    entries->push_back(entry);
  }
  return true;
}

// The highest sequence number in a journal's header and in its readable entries.
uint64_t HighestSequence(const std::string& bytes) {
  uint64_t highest = 0;
  uint8_t state = kStateDone;
  if (!ReadHeader(bytes, &highest, &state)) highest = 0;
  size_t at = kJournalHeaderSize;
  uint64_t sequence = 0;
  JournalEntry entry;
  while (ReadEntry(bytes, &at, &sequence, &entry)) highest = std::max(highest, sequence);
  return highest;
}

IoStatus ReadWhole(platform::File& file, std::string* out) {
  uint64_t size = 0;
  if (IoStatus io = file.Size(&size); io != IoStatus::kOk) return io;
  out->assign(size, '\0');
  return size == 0 ? IoStatus::kOk : file.ReadAt(0, out->data(), out->size());
}

// Writes entries' old bytes back newest first, then cuts each file back to its size before the
// operation. A file kind that cannot be cut keeps its grown tail: those bytes lie past everything
// its header names, so the store treats them as records or nodes nobody uses.
template <typename FileOf>
bool Restore(const std::vector<JournalEntry>& entries, FileOf file_of) {
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    platform::File* file = file_of(e->file);
    if (file == nullptr) return false;
    if (!e->old.empty() &&
        file->WriteAt(e->offset, e->old.data(), e->old.size()) != IoStatus::kOk) {
      return false;
    }
  }
  std::map<std::string, uint64_t> old_sizes;
  for (const JournalEntry& e : entries) old_sizes.emplace(e.file, e.old_size);
  for (const auto& [name, old_size] : old_sizes) {
    platform::File* file = file_of(name);
    uint64_t size = 0;
    if (file == nullptr || file->Size(&size) != IoStatus::kOk) return false;
    if (size > old_size) file->Truncate(old_size);
  }
  return true;
}

}  // namespace

bool JournalUnfinished(platform::FileSystem& files) {
  std::unique_ptr<platform::File> file;
  if (!files.Exists(kJournalFileName) || files.Open(kJournalFileName, &file) != IoStatus::kOk) {
    return false;
  }
  std::string bytes;
  uint64_t sequence = 0;
  std::vector<JournalEntry> entries;
  return ReadWhole(*file, &bytes) == IoStatus::kOk && ParseUnfinished(bytes, &sequence, &entries);
}

StoreStatus UndoUnfinished(platform::FileSystem& files) {
  if (!files.Exists(kJournalFileName)) return StoreStatus::kOk;
  std::unique_ptr<platform::File> journal;
  if (files.Open(kJournalFileName, &journal) != IoStatus::kOk) {
    return StoreStatus::kInvalidRecordNumber;
  }
  std::string bytes;
  if (ReadWhole(*journal, &bytes) != IoStatus::kOk) return StoreStatus::kInvalidRecordNumber;
  uint64_t sequence = 0;
  std::vector<JournalEntry> entries;
  if (!ParseUnfinished(bytes, &sequence, &entries)) return StoreStatus::kOk;
  std::map<std::string, std::unique_ptr<platform::File>> opened;
  bool restored = Restore(entries, [&](const std::string& name) -> platform::File* {
    auto& file = opened[name];
    if (!file && files.Open(name, &file) != IoStatus::kOk) file.reset();
    return file.get();
  });
  if (!restored) return StoreStatus::kInvalidRecordNumber;
  std::string done = EncodeHeader(sequence, kStateDone);
  if (journal->WriteAt(0, done.data(), done.size()) != IoStatus::kOk) {
    return StoreStatus::kInvalidRecordNumber;
  }
  return StoreStatus::kOk;
}

void Journal::Begin() {
  in_operation_ = true;
  header_open_ = false;
  write_failed_ = false;
  failure_ = IoStatus::kOk;
  append_at_ = kJournalHeaderSize;
  entries_.clear();
  touched_.clear();
}

StoreStatus Journal::FailureStatus() const {
  return failure_ == IoStatus::kNoSpace ? StoreStatus::kDiskFull
                                        : StoreStatus::kInvalidRecordNumber;
}

IoStatus Journal::EnsureOpen() {
  if (file_) return IoStatus::kOk;
  IoStatus io = files_.Open(kJournalFileName, &file_);
  if (io == IoStatus::kNotFound) io = files_.Create(kJournalFileName, &file_);
  if (io != IoStatus::kOk) {
    file_.reset();
    return io;
  }
  // Numbers go on from the highest the journal holds, so that no entry left by an earlier run
  // can pass for one of this run's operations.
  std::string bytes;
  if (ReadWhole(*file_, &bytes) == IoStatus::kOk) sequence_ = HighestSequence(bytes);
  return IoStatus::kOk;
}

IoStatus Journal::WriteHeader(uint8_t state) {
  std::string bytes = EncodeHeader(sequence_, state);
  return file_->WriteAt(0, bytes.data(), bytes.size());
}

IoStatus Journal::WriteEntries(size_t first) {
  if (IoStatus io = EnsureOpen(); io != IoStatus::kOk) return io;
  // The operation's first entries go out with the header that opens it: one write.
  std::string bytes;
  uint64_t at = append_at_;
  if (!header_open_) {
    ++sequence_;
    bytes = EncodeHeader(sequence_, kStateOpen);
    at = 0;
    append_at_ = kJournalHeaderSize;
  }
  for (size_t i = first; i < entries_.size(); ++i) bytes += EncodeEntry(sequence_, entries_[i]);
  if (IoStatus io = file_->WriteAt(at, bytes.data(), bytes.size()); io != IoStatus::kOk) {
    return io;
  }
  header_open_ = true;
  append_at_ = at + bytes.size();
  return IoStatus::kOk;
}

IoStatus Journal::SaveBefore(const std::string& name, platform::File& file, uint64_t size,
                             uint64_t offset, size_t n) {
  if (!in_operation_) return IoStatus::kOk;
  auto found = touched_.find(name);
  bool first_touch = found == touched_.end();
  if (first_touch) found = touched_.emplace(name, Touched{&file, size, {}}).first;
  Touched& touched = found->second;
  // The parts of the range not saved yet by this operation.
  std::vector<std::pair<uint64_t, uint64_t>> parts{{offset, offset + n}};
  for (const auto& [begin, end] : touched.saved) {
    std::vector<std::pair<uint64_t, uint64_t>> left;
    for (const auto& [a, b] : parts) {
      if (end <= a || begin >= b) {
        left.emplace_back(a, b);
        continue;
      }
      if (a < begin) left.emplace_back(a, begin);
      if (end < b) left.emplace_back(end, b);
    }
    parts.swap(left);
  }
  size_t first_fresh = entries_.size();
  for (const auto& [a, b] : parts) {
    // Bytes past the old end need no saving: the file is cut back to its old size.
    uint64_t end = std::min(b, touched.old_size);
    if (a >= end) continue;
    JournalEntry entry{name, a, touched.old_size, std::string(end - a, '\0')};
    if (IoStatus io = file.ReadAt(a, entry.old.data(), entry.old.size()); io != IoStatus::kOk) {
      entries_.resize(first_fresh);
      return io;
    }
    entries_.push_back(std::move(entry));
  }
  // A first write that only grows the file still records the old size.
  if (first_touch && entries_.size() == first_fresh) {
    entries_.push_back(JournalEntry{name, offset, touched.old_size, {}});
  }
  if (entries_.size() > first_fresh) {
    if (IoStatus io = WriteEntries(first_fresh); io != IoStatus::kOk) {
      entries_.resize(first_fresh);
      return io;
    }
  }
  touched.saved.emplace_back(offset, offset + n);
  return IoStatus::kOk;
}

bool Journal::UndoFiles() {
  return Restore(entries_, [&](const std::string& name) -> platform::File* {
    auto found = touched_.find(name);
    return found == touched_.end() ? nullptr : found->second.file;
  });
}

Journal::Outcome Journal::End(bool undo, bool sync) {
  in_operation_ = false;
  Outcome outcome = Outcome::kDone;
  if (!header_open_) {
    // Nothing reached any file beyond what failed before it was written.
    if (undo && !touched_.empty()) outcome = Outcome::kUndone;
  } else {
    bool marked = false;
    if (!undo) {
      IoStatus io = WriteHeader(kStateDone);
      if (io == IoStatus::kOk && sync) io = file_->Sync();
      marked = io == IoStatus::kOk;
      if (!marked) NoteFailedWrite(io);
    }
    if (!marked) {
      // Undo now; the journal is marked done only once the files are back as they were, so that
      // a failure on the way leaves it for the next start.
      if (UndoFiles() && WriteHeader(kStateDone) == IoStatus::kOk) {
        outcome = Outcome::kUndone;
      } else {
        stuck_ = true;
        outcome = Outcome::kStuck;
      }
    }
  }
  entries_.clear();
  touched_.clear();
  header_open_ = false;
  return outcome;
}

namespace {

// A store file whose writes are saved in the journal first.
class JournaledFile : public platform::File {
 public:
  JournaledFile(std::unique_ptr<platform::File> inner, std::string name, Journal& journal)
      : inner_(std::move(inner)), name_(std::move(name)), journal_(journal) {}

  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    return inner_->ReadAt(offset, buffer, n, got);
  }
  IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
    IoStatus io = KnowSize();
    if (io == IoStatus::kOk) io = journal_.SaveBefore(name_, *this, size_, offset, n);
    if (io == IoStatus::kOk) io = inner_->WriteAt(offset, buffer, n);
    if (io != IoStatus::kOk) {
      journal_.NoteFailedWrite(io);
      size_known_ = false;  // part of it may have reached the file
      return io;
    }
    size_ = std::max<uint64_t>(size_, offset + n);
    return io;
  }
  IoStatus Size(uint64_t* size) override {
    IoStatus io = KnowSize();
    *size = size_;
    return io;
  }
  IoStatus Sync() override { return inner_->Sync(); }
  IoStatus Truncate(uint64_t size) override {
    size_known_ = false;
    return inner_->Truncate(size);
  }

 private:
  // The file's size is asked once and then followed through the writes made here (the store's
  // files are written through this object only).
  IoStatus KnowSize() {
    if (size_known_) return IoStatus::kOk;
    IoStatus io = inner_->Size(&size_);
    size_known_ = io == IoStatus::kOk;
    return io;
  }

  uint64_t size_ = 0;
  bool size_known_ = false;
  std::unique_ptr<platform::File> inner_;
  std::string name_;
  Journal& journal_;
};

}  // namespace

IoStatus JournaledFileSystem::Open(const std::string& name, std::unique_ptr<platform::File>* file) {
  std::unique_ptr<platform::File> inner;
  IoStatus io = target_.Open(name, &inner);
  if (io == IoStatus::kOk)
    *file = std::make_unique<JournaledFile>(std::move(inner), name, journal_);
  return io;
}

}  // namespace qm::store
