// A test file system whose writes fail on plan: with an I/O error, a full disk, half written
// then an error, or silently not at all (the program has died). Shared by the store's
// failure tests.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qm::store {

using platform::IoStatus;

enum class Fault { kError, kNoSpace, kShort, kDies };

// Writes (and cuts) of files opened through it from the armed one on: fail with an error, fail
// with a full disk, write half and fail, or silently do nothing (the process has died).
class PlannedWrites : public platform::ForwardingFileSystem {
 public:
  explicit PlannedWrites(platform::FileSystem& target) : ForwardingFileSystem(target) {}
  // The nth write from now fails as fault says; with lasting, every later one too.
  void Arm(int n, Fault fault, bool lasting) {
    fail_at_ = seen_ + n;
    fault_ = fault;
    lasting_ = lasting || fault == Fault::kDies;
  }
  void Heal() { fail_at_ = 0; }
  bool fired() const { return fail_at_ != 0 && seen_ >= fail_at_; }

  IoStatus Create(const std::string& name, std::unique_ptr<platform::File>* file) override {
    std::unique_ptr<platform::File> inner;
    IoStatus io = target_.Create(name, &inner);
    if (io == IoStatus::kOk) *file = std::make_unique<Planned>(std::move(inner), *this);
    return io;
  }
  IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override {
    std::unique_ptr<platform::File> inner;
    IoStatus io = target_.Open(name, &inner);
    if (io == IoStatus::kOk) *file = std::make_unique<Planned>(std::move(inner), *this);
    return io;
  }

 private:
  // The status the write answers, after doing what the fault does; kOk: write normally.
  bool Fails() {
    ++seen_;
    return fail_at_ != 0 && (seen_ == fail_at_ || (lasting_ && seen_ > fail_at_));
  }
  class Planned : public platform::File {
   public:
    Planned(std::unique_ptr<platform::File> inner, PlannedWrites& owner)
        : inner_(std::move(inner)), owner_(owner) {}
    IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
      return inner_->ReadAt(offset, buffer, n, got);
    }
    IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
      if (!owner_.Fails()) return inner_->WriteAt(offset, buffer, n);
      switch (owner_.fault_) {
        case Fault::kDies:
          return IoStatus::kOk;
        case Fault::kShort:
          // Half the bytes reach the file; the answer is the fault's own.
          if (n > 1) static_cast<void>(inner_->WriteAt(offset, buffer, n / 2));
          return IoStatus::kError;
        case Fault::kNoSpace:
          return IoStatus::kNoSpace;
        case Fault::kError:
          break;
      }
      return IoStatus::kError;
    }
    IoStatus Size(uint64_t* size) override { return inner_->Size(size); }
    IoStatus Sync() override {
      return owner_.fired() && owner_.fault_ == Fault::kDies ? IoStatus::kOk : inner_->Sync();
    }
    IoStatus Truncate(uint64_t size) override {
      if (!owner_.Fails()) return inner_->Truncate(size);
      return owner_.fault_ == Fault::kDies ? IoStatus::kOk : IoStatus::kError;
    }

   private:
    std::unique_ptr<platform::File> inner_;
    PlannedWrites& owner_;
  };

  int seen_ = 0;
  int fail_at_ = 0;
  Fault fault_ = Fault::kError;
  bool lasting_ = false;
};

}  // namespace qm::store
