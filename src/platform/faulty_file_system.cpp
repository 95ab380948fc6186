// The fault-injecting file system of the tests.
#include "platform/faulty_file_system.h"

namespace qm::platform {

// Keeps a reference to its file system, not a copy of the plans, so a fault armed after opening
// still hits this file, and the counts run across all open files. The file system must outlive it.
class FaultyFile : public File {
 public:
  FaultyFile(std::unique_ptr<File> target, FaultyFileSystem& owner)
      : target_(std::move(target)), owner_(owner) {}

  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    if (owner_.reads_.Fails()) {
      // The wrapped file is not touched, so the count of bytes read must be set here.
      if (got) *got = 0;
      return owner_.reads_.status;
    }
    return target_->ReadAt(offset, buffer, n, got);
  }

  IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
    // A planned fault comes before the full-disk check, and the write is counted even if the disk
    // then refuses it.
    if (owner_.writes_.Fails()) return owner_.writes_.status;
    if (owner_.disk_full_) {
      uint64_t size = 0;
      if (IoStatus status = target_->Size(&size); status != IoStatus::kOk) return status;
      // Only the end of the write matters: in a file of 4096 bytes, 100 bytes at 3996 end at 4096
      // and pass, while at 4000 they end at 4100 and are refused whole.
      if (offset + n > size) return IoStatus::kNoSpace;
    }
    return target_->WriteAt(offset, buffer, n);
  }

  IoStatus Size(uint64_t* size) override { return target_->Size(size); }

  // Cutting a file back is a write: a planned write fault fails it too.
  IoStatus Truncate(uint64_t size) override {
    if (owner_.writes_.Fails()) return owner_.writes_.status;
    return target_->Truncate(size);
  }

  IoStatus Sync() override {
    if (owner_.syncs_.Fails()) return owner_.syncs_.status;
    return target_->Sync();
  }

 private:
  std::unique_ptr<File> target_;
  FaultyFileSystem& owner_;
};

bool FaultyFileSystem::Plan::Fails() {
  // Counting comes first, so the numbers start at 1 and operations count even with no fault
  // planned. Without every_after a plan fires once, as seen then moves past fail_at.
  ++seen;
  if (fail_at == 0) return false;
  return seen == fail_at || (every_after && seen > fail_at);
}

void FaultyFileSystem::Arm(Plan& plan, int n, IoStatus status, bool every_after) {
  // Turns "from now" into an absolute count: with 5 seen, n = 2 gives 7, so the next operation
  // passes and the one after fails. Zero or less disarms the plan.
  plan.fail_at = n > 0 ? plan.seen + n : 0;
  plan.status = status;
  plan.every_after = every_after;
}

void FaultyFileSystem::FailNthRead(int n, IoStatus status, bool every_after) {
  Arm(reads_, n, status, every_after);
}
void FaultyFileSystem::FailNthWrite(int n, IoStatus status, bool every_after) {
  Arm(writes_, n, status, every_after);
}
void FaultyFileSystem::FailNthSync(int n, IoStatus status, bool every_after) {
  Arm(syncs_, n, status, every_after);
}

void FaultyFileSystem::Heal() {
  // Disarming leaves the seen counts as they are, so Reads, Writes and Syncs keep their totals.
  Arm(reads_, 0, IoStatus::kError, false);
  Arm(writes_, 0, IoStatus::kError, false);
  Arm(syncs_, 0, IoStatus::kError, false);
  open_fault_ = IoStatus::kOk;
  disk_full_ = false;
}

IoStatus FaultyFileSystem::Create(const std::string& name, std::unique_ptr<File>* file) {
  if (open_fault_ != IoStatus::kOk) {
    IoStatus status = open_fault_;
    // Cleared before returning, so the fault strikes one call, whichever of Create and Open comes
    // first.
    open_fault_ = IoStatus::kOk;
    return status;
  }
  std::unique_ptr<File> inner;
  IoStatus status = target_.Create(name, &inner);
  // The caller gets the wrapper, never the bare file, and *file stays unchanged on failure.
  if (status == IoStatus::kOk) *file = std::make_unique<FaultyFile>(std::move(inner), *this);
  return status;
}

IoStatus FaultyFileSystem::Open(const std::string& name, std::unique_ptr<File>* file) {
  if (open_fault_ != IoStatus::kOk) {
    IoStatus status = open_fault_;
    open_fault_ = IoStatus::kOk;
    return status;
  }
  std::unique_ptr<File> inner;
  IoStatus status = target_.Open(name, &inner);
  if (status == IoStatus::kOk) *file = std::make_unique<FaultyFile>(std::move(inner), *this);
  return status;
}

IoStatus FaultyFileSystem::QueryFreeSpace(const std::string& name, FreeSpace* space) {
  IoStatus status = target_.QueryFreeSpace(name, space);
  if (status == IoStatus::kOk && disk_full_) space->free_bytes = 0;
  return status;
}

}  // namespace qm::platform
