// The checkpoint of the redo log: the committed pages written back to their files, the files
// synced, and only then a new generation of the log, all at once or in slices (the steps are in
// store/redo_log_rules.h).
#include <limits>
#include <vector>

#include "store/redo_log.h"
#include "store/redo_log_format.h"

namespace qm::store {

using platform::IoStatus;
using namespace log_format;

namespace {

constexpr size_t kAllPages = std::numeric_limits<size_t>::max();

}  // namespace

StoreStatus RedoLog::Checkpoint(bool tidy) {
  if (state_ == State::kInTransaction || state_ == State::kStuck || !writer_.open() ||
      writer_.empty()) {
    return StoreStatus::kOk;
  }
  return CheckpointSteps({kAllPages}, tidy);
}

StoreStatus RedoLog::CheckpointSlice(size_t pages) {
  if (state_ == State::kInTransaction || state_ == State::kStuck || !writer_.open() ||
      writer_.empty()) {
    return StoreStatus::kOk;
  }
  const StoreStatus s = CheckpointSteps({pages}, /*tidy=*/false);
  if (s != StoreStatus::kOk) NoteFailedCheckpoint();
  return s;
}

bool RedoLog::has_pending_write_back() const {
  if (state_ == State::kInTransaction || state_ == State::kStuck || !writer_.open()) {
    return false;
  }
  // After a failed checkpoint the slices wait until the log has grown (or the store closes).
  // Idle time writes back once the log holds a sixteenth of the checkpoint size (about a
  // hundred sales): each checkpoint costs a few syncs, so not one after every change, and a
  // quit never finds more than that to write back.
  return !writer_.empty() && writer_.end() >= retry_checkpoint_at_ &&
         (slicing_ || writer_.end() >= checkpoint_bytes_ / 16);
}

void RedoLog::NoteFailedCheckpoint() {
  // Everything is still in the log and in memory: nothing is lost, and the checkpoint is tried
  // again once the log has grown some more.
  slicing_ = false;
  retry_checkpoint_at_ = writer_.end() + checkpoint_bytes_;
}

IoStatus RedoLog::WriteBackSome(LoggedFileState& f, SliceBudget* budget) {
  std::vector<std::pair<uint32_t, const Page*>> pages;
  f.unwritten.VisitFirst(budget->pages, [&](uint32_t number) {
    pages.emplace_back(number, f.committed.at(number).get());
  });
  // A write that fails may have reached the file in part: its pages stay unwritten, to be
  // written again.
  IoStatus io = WriteBack(*f.file, f.size, pages, [](const Page* p) { return p->data(); });
  if (io != IoStatus::kOk) return io;
  for (const auto& [number, page] : pages) f.unwritten.Erase(number);
  f.unsynced += pages.size();
  budget->pages -= pages.size();
  return IoStatus::kOk;
}

StoreStatus RedoLog::CheckpointSteps(SliceBudget budget, bool tidy) {
  // The log first: a write-back cut short must find every page it wrote in the log.
  if (IoStatus io = SyncCommitted(); io != IoStatus::kOk) return StatusOfFailure(io);
  // Every write-back is on the disk before the log may start anew, that of a generation no
  // transaction asked to be durable too: the next generation reads its pre-images from the files,
  // and a pre-image that a power cut could take back would tie the log to bytes the disk lacks.
  bool all_written = true;
  for (auto& state : states_) {
    LoggedFileState& f = *state;
    if (f.unwritten.empty()) continue;
    if (budget.pages > 0) {
      if (IoStatus io = WriteBackSome(f, &budget); io != IoStatus::kOk) {
        return StatusOfFailure(io);
      }
    }
    if (!f.unwritten.empty()) all_written = false;
  }
  // Each file this slice wrote is synced before the slice ends, whether pages remain for later
  // slices or not: no slice, the last one included, has more to sync than it wrote itself.
  for (auto& state : states_) {
    if (state->unsynced == 0) continue;
    if (IoStatus io = state->file->Sync(); io != IoStatus::kOk) return StatusOfFailure(io);
    state->unsynced = 0;
  }
  if (!all_written) return StoreStatus::kOk;  // pages remain for later slices
  return StartNextGeneration(tidy);
}

StoreStatus RedoLog::StartNextGeneration(bool tidy) {
  if (IoStatus io = writer_.StartGeneration(); io != IoStatus::kOk) {
    // The files hold everything now, and the log still says so: a later checkpoint or the next
    // start writes the same bytes again.
    return StatusOfFailure(io);
  }
  for (auto& state : states_) {
    state->committed.clear();
    state->unwritten.Clear();
    state->unsynced = 0;
    state->disk_size = state->size;
  }
  retry_checkpoint_at_ = 0;
  durable_in_generation_ = false;
  slicing_ = false;
  checkpoints_++;
  // Records past the header carry an earlier salt and count for nothing; cutting them off only
  // keeps the file small.
  if (tidy) {
    if (IoStatus io = writer_.CutToHeader(); io != IoStatus::kOk) return StatusOfFailure(io);
  }
  return StoreStatus::kOk;
}

}  // namespace qm::store
