// The redo log: transactions in memory, commit records appended to the log, and checkpoints.
#include "store/redo_log.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "store/redo_log_format.h"

namespace qm::store {

using platform::IoStatus;
using namespace log_format;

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

StoreStatus RedoLog::FailureStatus() const {
  return failure_ == IoStatus::kNoSpace ? StoreStatus::kDiskFull : StoreStatus::kIoFailed;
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
  if (io == IoStatus::kNotFound) {
    // A record synced into a log whose name a power cut loses would be lost with it.
    io = files_.Create(kLogFileName, &log_);
    if (io == IoStatus::kOk) io = files_.SyncFolder();
  }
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
  if (io == IoStatus::kOk) io = AppendRecord(record, sync);
  if (io != IoStatus::kOk) {
    NoteFailedWrite(io);
    Forget();
    if (log_ && !TakeBack(at)) {
      stuck_ = true;
      return Outcome::kStuck;
    }
    return Outcome::kUndone;
  }
  KeepCommitted(record, sync);
  return Outcome::kDone;
}

bool RedoLog::ShortOfRoom() {
  platform::FreeSpace space;
  return files_.QueryFreeSpace(kLogFileName, &space) == IoStatus::kOk &&
         space.free_bytes < 2 * kLogGrowth;
}

IoStatus RedoLog::AppendRecord(const std::string& record, bool sync) {
  const uint64_t at = log_end_;
  IoStatus io = IoStatus::kOk;
  // The records before this one reach the disk first, so that a crash can tear the last record
  // alone: a record that fails its check with whole records after it is then damage, never
  // what a crash left.
  if (synced_end_ != log_end_) {
    io = log_->Sync();
    if (io == IoStatus::kOk) synced_end_ = log_end_;
  }
  if (io == IoStatus::kOk && at + record.size() > log_allocated_) {
    // Room for the record and the growth ahead; on a disk that has not that much left, room for
    // the record alone (a sale needs a few kilobytes).
    const uint64_t grown = ShortOfRoom() ? at + record.size() : at + record.size() + kLogGrowth;
    const std::string zeros(grown - log_allocated_, '\0');
    io = log_->WriteAt(log_allocated_, zeros.data(), zeros.size());
    if (io == IoStatus::kOk) log_allocated_ = grown;
  }
  if (io == IoStatus::kOk) io = log_->WriteAt(at, record.data(), record.size());
  if (io == IoStatus::kOk && sync) {
    io = log_->Sync();
    sync_failed_ = io != IoStatus::kOk;
  }
  return io;
}

void RedoLog::KeepCommitted(const std::string& record, bool sync) {
  // The pages join those that the next checkpoint writes back.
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

}  // namespace qm::store
