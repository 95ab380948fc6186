// A file system that fails one planned operation: the Nth read, write, fsync or free-space query
// counted from the start, with an I/O error, a full disk, or a short write (part of the bytes
// reach the file, then the error). With `lasting`, that operation and every later one of its kind
// fail too, as a disk that has given up. Everything else passes on to the wrapped file system.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qm::reliability {

enum class FaultKind { kRead, kWrite, kShortWrite, kSync, kFreeSpace };
constexpr int kFaultKinds = 5;

struct FaultPlan {
  FaultKind kind = FaultKind::kWrite;
  int at = 0;  // the operation of that kind that fails, counting from 1; 0: none
  platform::IoStatus status = platform::IoStatus::kError;
  bool lasting = false;
};

class FaultFileSystem : public platform::ForwardingFileSystem {
 public:
  explicit FaultFileSystem(platform::FileSystem& target) : ForwardingFileSystem(target) {}

  platform::IoStatus Create(const std::string& name,
                            std::unique_ptr<platform::File>* file) override;
  platform::IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override;
  platform::IoStatus QueryFreeSpace(const std::string& name, platform::FreeSpace* space) override;

  // Replaces the plan; counting goes on from where it is (Reset starts it again).
  void Plan(const FaultPlan& plan) { plan_ = plan; }
  void Heal() { plan_ = FaultPlan{}; }
  void ResetCounts() {
    seen_ = {};
    fired_ = false;
  }

  // Operations of a kind seen so far (a short write counts as a write).
  int Seen(FaultKind kind) const { return seen_[Slot(kind)]; }
  // True once the planned fault has fired.
  bool Fired() const { return fired_; }

 private:
  friend class FaultFile;
  static size_t Slot(FaultKind kind) {
    return static_cast<size_t>(kind == FaultKind::kShortWrite ? FaultKind::kWrite : kind);
  }
  // Counts one operation; true when it must fail.
  bool Fails(FaultKind kind);

  FaultPlan plan_;
  std::array<int, kFaultKinds> seen_{};
  bool fired_ = false;
};

}  // namespace qm::reliability
