// The fault-planning file system of the reliability tests.
#include "fault_file_system.h"

#include <utility>

namespace qm::reliability {

using platform::IoStatus;

// Wraps one open file and asks the owner's plan before passing on a read, write, cut or sync. The
// counts live in the owner, so a plan's position is counted across all files it wrapped, not per
// file. The owner is held by reference and must outlive them.
class FaultFile : public platform::File {
 public:
  FaultFile(std::unique_ptr<platform::File> target, FaultFileSystem& owner)
      : target_(std::move(target)), owner_(owner) {}

  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    if (owner_.Fails(FaultKind::kRead)) {
      // A planned failure never reaches the target, so the count is cleared here for a caller that
      // looks at it.
      if (got) *got = 0;
      return owner_.plan_.status;
    }
    return target_->ReadAt(offset, buffer, n, got);
  }

  IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
    // Half is rounded down: of 5 bytes 2 are written, and of a single byte none. The planned
    // status is returned whatever the partial write gave.
    const bool short_write = owner_.plan_.kind == FaultKind::kShortWrite;
    if (owner_.Fails(short_write ? FaultKind::kShortWrite : FaultKind::kWrite)) {
      // A short write: the first half of the bytes reach the file, then the fault's own error.
      if (short_write && n > 1) static_cast<void>(target_->WriteAt(offset, buffer, n / 2));
      return owner_.plan_.status;
    }
    return target_->WriteAt(offset, buffer, n);
  }

  IoStatus Size(uint64_t* size) override { return target_->Size(size); }

  // Cutting a file back (the store's undo) counts as a write.
  IoStatus Truncate(uint64_t size) override {
    if (owner_.Fails(FaultKind::kWrite)) return owner_.plan_.status;
    return target_->Truncate(size);
  }

  IoStatus Sync() override {
    // Bytes written earlier have already gone to the target; a planned failure just skips its
    // sync.
    if (owner_.Fails(FaultKind::kSync)) return owner_.plan_.status;
    return target_->Sync();
  }

 private:
  std::unique_ptr<platform::File> target_;
  FaultFileSystem& owner_;
};

// Counts the call even when no fault is planned, so it must be asked once per operation. With at =
// 3 the third call fails and the fourth passes, or fails too if the plan is lasting; at = 0 plans
// nothing.
bool FaultFileSystem::Fails(FaultKind kind) {
  const int seen = ++seen_[Slot(kind)];
  if (plan_.at == 0 || Slot(plan_.kind) != Slot(kind)) return false;
  const bool fails = seen == plan_.at || (plan_.lasting && seen > plan_.at);
  if (fails) fired_ = true;
  return fails;
}

IoStatus FaultFileSystem::Create(const std::string& name, std::unique_ptr<platform::File>* file) {
  std::unique_ptr<platform::File> inner;
  IoStatus status = target_.Create(name, &inner);
  // The caller's pointer is set on success alone.
  if (status == IoStatus::kOk) *file = std::make_unique<FaultFile>(std::move(inner), *this);
  return status;
}

IoStatus FaultFileSystem::Open(const std::string& name, std::unique_ptr<platform::File>* file) {
  std::unique_ptr<platform::File> inner;
  IoStatus status = target_.Open(name, &inner);
  if (status == IoStatus::kOk) *file = std::make_unique<FaultFile>(std::move(inner), *this);
  return status;
}

IoStatus FaultFileSystem::QueryFreeSpace(const std::string& name, platform::FreeSpace* space) {
  // On a planned failure the space result is left as the caller had it.
  if (Fails(FaultKind::kFreeSpace)) return plan_.status;
  return target_.QueryFreeSpace(name, space);
}

}  // namespace qm::reliability
