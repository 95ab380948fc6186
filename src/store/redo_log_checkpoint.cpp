// The checkpoint of the redo log: the committed pages written back to their files, the files
// synced, and only then a new generation of the log (the steps are in store/redo_log_rules.h).
#include <map>

#include "store/redo_log.h"
#include "store/redo_log_format.h"

namespace qm::store {

using platform::IoStatus;
using namespace log_format;

StoreStatus RedoLog::Checkpoint(bool tidy) {
  if (state_ == State::kInTransaction || state_ == State::kStuck || !writer_.open() ||
      writer_.empty()) {
    return StoreStatus::kOk;
  }
  // The log first: a write-back cut short must find every page it wrote in the log.
  if (IoStatus io = SyncCommitted(); io != IoStatus::kOk) return StatusOfFailure(io);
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
    if (io != IoStatus::kOk) return StatusOfFailure(io);
  }
  if (IoStatus io = writer_.StartGeneration(); io != IoStatus::kOk) {
    // The files hold everything now, and the log still says so: a later checkpoint or the next
    // start writes the same bytes again.
    return StatusOfFailure(io);
  }
  for (auto& state : states_) {
    state->committed.clear();
    state->disk_size = state->size;
  }
  retry_checkpoint_at_ = 0;
  durable_in_generation_ = false;
  checkpoints_++;
  // Records past the header carry an earlier salt and count for nothing; cutting them off only
  // keeps the file small.
  if (tidy) {
    if (IoStatus io = writer_.CutToHeader(); io != IoStatus::kOk) return StatusOfFailure(io);
  }
  return StoreStatus::kOk;
}

}  // namespace qm::store
