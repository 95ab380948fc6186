// The redo log's transactions: reads and writes of the logged files in memory, and commits.
#include "store/redo_log.h"

#include <algorithm>
#include <cstring>

#include "store/redo_log_format.h"

namespace qm::store {

using platform::IoStatus;
using namespace log_format;

StoreStatus RedoLog::FailureStatus() const { return StatusOfFailure(failure_io_); }

void RedoLog::set_refusing(bool refusing) {
  if (refusing && state_ == State::kIdle) state_ = State::kRefusing;
  if (!refusing && state_ == State::kRefusing) state_ = State::kIdle;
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
  if (state_ == State::kIdle) state_ = State::kInTransaction;
  sync_asked_ = false;
  failure_ = Failure::kNone;
  failure_io_ = IoStatus::kOk;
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
    names += kNameLengthSize + f->name.size() + kFileSizeWidth;
  }
  if (files.empty()) return {};
  std::string r;
  r.reserve(kRecordHead + names + pages * kPageEntrySize + kRecordTrailer);
  AppendField(&r, 0, record::kSalt, writer_.salt());
  AppendField(&r, 0, record::kLength, 0);  // set below, once the record is whole
  AppendField(&r, 0, record::kSequence, writer_.next_sequence());
  AppendField(&r, 0, record::kFileCount, files.size());
  AppendField(&r, 0, record::kPageCount, pages);
  for (LoggedFileState* f : files) {
    AppendFixed(&r, f->name.size(), kNameLengthSize);
    r += f->name;
    AppendFixed(&r, f->pending_size, kFileSizeWidth);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    for (const auto& [number, pending] : files[i]->pending) {
      const size_t entry = r.size();
      AppendField(&r, entry, page_entry::kFile, i);
      AppendField(&r, entry, page_entry::kPage, number);
      AppendField(&r, entry, page_entry::kPreLength,
                  pending.pre_length < 0 ? kNoPreImage : pending.pre_length);
      AppendField(&r, entry, page_entry::kPreCrc, pending.pre_length < 0 ? 0 : pending.pre_crc);
      r.append(pending.page->data(), kPageSize);
    }
  }
  PutField(r.data(), record::kLength, r.size() + kRecordTrailer);
  AppendFixed(&r, Crc32(r.data(), r.size(), ChainStart(writer_.chain_crc())), kRecordTrailer);
  return r;
}

RedoLog::Outcome RedoLog::End(bool undo, bool sync) {
  if (state_ == State::kInTransaction) state_ = State::kIdle;
  sync = sync || sync_asked_;
  sync_asked_ = false;
  if (undo || state_ == State::kStuck || write_failed()) {
    // Nothing written, nothing to undo: the files stand as they are.
    const bool wrote = !touched_.empty();
    Forget();
    return wrote || write_failed() ? Outcome::kUndone : Outcome::kDone;
  }
  if (!recovery_.run || recovery_.status != StoreStatus::kOk) {
    // A log that was not written back (or was refused) may hold changes the files lack: a new
    // header would throw them away, so nothing is written to it.
    const bool wrote = !touched_.empty();
    Forget();
    if (!wrote) return Outcome::kDone;
    NoteFailure(Failure::kWrite, IoStatus::kError);
    return Outcome::kUndone;
  }
  // The log's header (with the salt the record carries) comes first.
  IoStatus io = writer_.Open();
  const std::string record = io == IoStatus::kOk ? EncodeRecord() : std::string();
  if (io == IoStatus::kOk && record.empty()) {
    Forget();
    if (sync) {
      if (IoStatus sync_io = SyncCommitted(); sync_io != IoStatus::kOk) {
        NoteFailure(Failure::kSync, sync_io);
        return Outcome::kUndone;
      }
    }
    return Outcome::kDone;
  }
  const uint64_t at = writer_.end();
  if (io == IoStatus::kOk) io = writer_.Append(record);
  Failure failure = Failure::kWrite;
  if (io == IoStatus::kOk && sync) {
    io = writer_.Sync();
    failure = Failure::kSync;
  }
  if (io != IoStatus::kOk) {
    NoteFailure(failure, io);
    Forget();
    if (writer_.open() && !writer_.TakeBack(at)) {
      state_ = State::kStuck;
      return Outcome::kStuck;
    }
    return Outcome::kUndone;
  }
  KeepCommitted(record, sync);
  return Outcome::kDone;
}

void RedoLog::KeepCommitted(const std::string& record, bool sync) {
  // The pages join those that the next checkpoint writes back.
  size_t pages = 0;
  for (LoggedFileState* f : touched_) {
    for (auto& [number, pending] : f->pending) {
      f->committed[number] = std::move(pending.page);
      f->unwritten.Insert(number);
    }
    pages += f->pending.size();
    f->pending.clear();
    f->size = f->pending_size;
    f->touched = false;
  }
  touched_.clear();
  writer_.Keep(record, sync);
  if (sync) durable_in_generation_ = true;
  if (!slicing_ && writer_.end() >= checkpoint_bytes_ && writer_.end() >= retry_checkpoint_at_) {
    slicing_ = true;
  }
  if (!slicing_) return;
  // A slice writes back more pages than the commit added, so that the checkpoint ends after a
  // bounded number of commits. A generation that no transaction asked to be durable (a bulk
  // load, which no clerk waits for) is written back at once instead: slices would sync the log
  // at each commit.
  if (durable_in_generation_) {
    static_cast<void>(CheckpointSlice(std::max(kSlicePages, 2 * pages)));
  } else if (Checkpoint() != StoreStatus::kOk) {
    NoteFailedCheckpoint();
  }
}

}  // namespace qm::store
