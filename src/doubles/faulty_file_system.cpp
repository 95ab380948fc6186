// The fault-injecting file system of the tests.
#include "doubles/faulty_file_system.h"

#include <utility>

namespace qm::doubles {

// Passes file operations on to a wrapped file system and makes chosen ones fail. Create and Open
// go through Reach, which wraps each opened file in a FaultyFile. These wrappers keep a reference
// to the one FaultyFileSystem, so counts, planned faults and remaining room are shared by all open
// files, and it must outlive them. Reads, writes, truncates, syncs and free-space queries first
// pass Fails, which counts them and checks the plan; Size is neither counted nor failed.
class FaultyFile : public File {
 public:
  FaultyFile(std::unique_ptr<File> target, FaultyFileSystem& owner)
      : target_(std::move(target)), owner_(owner) {}

  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    if (owner_.Fails(owner_.reads_)) {
      if (got) *got = 0;
      return owner_.reads_.status;
    }
    return target_->ReadAt(offset, buffer, n, got);
  }

  IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
    if (owner_.Fails(owner_.writes_)) {
      // A short write: the first half of the bytes reach the file, then the fault's own error.
      if (owner_.writes_.short_write && n > 1) {
        // The planned error is answered whatever this returns. The half rounds down: of 5 bytes, 2
        // are written.
        static_cast<void>(target_->WriteAt(offset, buffer, n / 2));
      }
      return owner_.writes_.status;
    }
    if (owner_.disk_full_ || owner_.limited_room_) {
      uint64_t size = 0;
      if (IoStatus status = target_->Size(&size); status != IoStatus::kOk) return status;
      // Only bytes past the present end count: in a 100-byte file, 30 bytes at offset 90 add 20,
      // while 10 bytes there add none.
      const uint64_t added = offset + n > size ? offset + n - size : 0;
      if (added > 0 && (owner_.disk_full_ || added > owner_.room_)) return IoStatus::kNoSpace;
      // Cannot wrap below zero, as a write adding more than room_ has already been refused.
      if (owner_.limited_room_) owner_.room_ -= added;
    }
    return target_->WriteAt(offset, buffer, n);
  }

  IoStatus Size(uint64_t* size) override { return target_->Size(size); }

  // Cutting a file back (the store's undo) is a write: a planned write fault fails it too.
  IoStatus Truncate(uint64_t size) override {
    if (owner_.Fails(owner_.writes_)) return owner_.writes_.status;
    return target_->Truncate(size);
  }

  IoStatus Sync() override {
    if (owner_.Fails(owner_.syncs_)) return owner_.syncs_.status;
    return target_->Sync();
  }

 private:
  std::unique_ptr<File> target_;
  FaultyFileSystem& owner_;
};

bool FaultyFileSystem::Fails(Countdown& countdown) {
  // Counted before the plan is checked, so the failing operation is itself included and fail_at 1
  // means the first one.
  ++countdown.seen;
  if (countdown.fail_at == 0) return false;
  // With fail_at 3, the third operation fails and the fourth succeeds again, unless every_after is
  // set.
  const bool fails = countdown.seen == countdown.fail_at ||
                     (countdown.every_after && countdown.seen > countdown.fail_at);
  if (fails) fired_ = true;
  return fails;
}

// Leaves seen alone, so rearming does not restart the count.
void FaultyFileSystem::Arm(Countdown& countdown, int fail_at, IoStatus status, bool every_after) {
  countdown.fail_at = fail_at;
  countdown.status = status;
  countdown.every_after = every_after;
  countdown.short_write = false;
}

void FaultyFileSystem::FailNthRead(int n, IoStatus status, bool every_after) {
  // Turns a distance from now into an absolute position: after 5 reads, n = 2 gives fail_at 7.
  // Zero or less cancels the plan.
  Arm(reads_, n > 0 ? reads_.seen + n : 0, status, every_after);
}
void FaultyFileSystem::FailNthWrite(int n, IoStatus status, bool every_after) {
  Arm(writes_, n > 0 ? writes_.seen + n : 0, status, every_after);
}
void FaultyFileSystem::FailNthSync(int n, IoStatus status, bool every_after) {
  Arm(syncs_, n > 0 ? syncs_.seen + n : 0, status, every_after);
}

void FaultyFileSystem::Plan(const FaultPlan& plan) {
  // Also lifts a pending open fault, a full disk and a room limit.
  Heal();
  Countdown* countdown = nullptr;  // every kind sets it below
  switch (plan.kind) {
    case FaultKind::kRead:
      countdown = &reads_;
      break;
    case FaultKind::kWrite:
    case FaultKind::kShortWrite:
      countdown = &writes_;
      break;
    case FaultKind::kSync:
      countdown = &syncs_;
      break;
    case FaultKind::kFreeSpace:
      countdown = &free_space_;
      break;
  }
  Arm(*countdown, plan.at > 0 ? plan.at : 0, plan.status, plan.lasting);
  // Must follow Arm, which clears short_write.
  countdown->short_write = plan.kind == FaultKind::kShortWrite;
}

void FaultyFileSystem::Heal() {
  // Counts and fired_ survive; only ResetCounts clears them.
  for (Countdown* countdown : {&reads_, &writes_, &syncs_, &free_space_}) {
    Arm(*countdown, 0, IoStatus::kError, false);
  }
  open_fault_ = IoStatus::kOk;
  disk_full_ = false;
  limited_room_ = false;
}

void FaultyFileSystem::ResetCounts() {
  // Plans stay armed, so a fault set for operation 3 can fire again on the third one after the
  // reset.
  for (Countdown* countdown : {&reads_, &writes_, &syncs_, &free_space_}) countdown->seen = 0;
  fired_ = false;
}

int FaultyFileSystem::Seen(FaultKind kind) const {
  switch (kind) {
    case FaultKind::kRead:
      return reads_.seen;
    case FaultKind::kWrite:
    case FaultKind::kShortWrite:
      return writes_.seen;
    case FaultKind::kSync:
      return syncs_.seen;
    case FaultKind::kFreeSpace:
      return free_space_.seen;
  }
  return 0;
}

IoStatus FaultyFileSystem::Reach(OpenOperation operation, const std::string& name,
                                 std::unique_ptr<File>* file) {
  // The exchange clears the fault as it is answered, so it hits one call only and the wrapped file
  // system is not reached.
  if (open_fault_ != IoStatus::kOk) return std::exchange(open_fault_, IoStatus::kOk);
  std::unique_ptr<File> inner;
  IoStatus status = (target_.*operation)(name, &inner);
  if (status == IoStatus::kOk) *file = std::make_unique<FaultyFile>(std::move(inner), *this);
  return status;
}

IoStatus FaultyFileSystem::Create(const std::string& name, std::unique_ptr<File>* file) {
  return Reach(&FileSystem::Create, name, file);
}

IoStatus FaultyFileSystem::Open(const std::string& name, std::unique_ptr<File>* file) {
  return Reach(&FileSystem::Open, name, file);
}

IoStatus FaultyFileSystem::QueryFreeSpace(const std::string& name, FreeSpace* space) {
  if (Fails(free_space_)) return free_space_.status;
  // The limits below replace only free_bytes, and only after a successful query.
  IoStatus status = target_.QueryFreeSpace(name, space);
  if (status == IoStatus::kOk && disk_full_) space->free_bytes = 0;
  if (status == IoStatus::kOk && limited_room_) space->free_bytes = room_;
  return status;
}

}  // namespace qm::doubles
