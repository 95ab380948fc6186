// A file system for tests that fails on purpose: the Nth read, write or sync from now answers an
// error, or the disk is full. Everything else passes on to the wrapped file system.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qm::platform {

class FaultyFileSystem : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& target) : ForwardingFileSystem(target) {}

  IoStatus Create(const std::string& name, std::unique_ptr<File>* file) override;
  IoStatus Open(const std::string& name, std::unique_ptr<File>* file) override;
  IoStatus QueryFreeSpace(const std::string& name, FreeSpace* space) override;

  // The nth operation of its kind from now (1 = the next one) answers status and does nothing;
  // with every_after, all later ones fail too. A new call replaces the earlier plan of that kind.
  void FailNthRead(int n, IoStatus status = IoStatus::kError, bool every_after = false);
  void FailNthWrite(int n, IoStatus status = IoStatus::kError, bool every_after = false);
  void FailNthSync(int n, IoStatus status = IoStatus::kError, bool every_after = false);
  // The next Create or Open of any file answers status.
  void FailNextOpen(IoStatus status = IoStatus::kError) { open_fault_ = status; }
  // A full disk: writes that would grow a file answer kNoSpace and write nothing, free space is 0.
  // Writes inside a file's present size still succeed.
  void SetDiskFull(bool full) { disk_full_ = full; }
  // Forgets every planned fault.
  void Heal();

  // Operations seen so far, failed ones included.
  int Reads() const { return reads_.seen; }
  int Writes() const { return writes_.seen; }
  int Syncs() const { return syncs_.seen; }

  // One kind of operation and its planned fault.
  struct Plan {
    int seen = 0;
    int fail_at = 0;  // 0: no fault planned
    bool every_after = false;
    IoStatus status = IoStatus::kError;
    // Counts the operation; true when it must fail.
    bool Fails();
  };

 private:
  friend class FaultyFile;
  static void Arm(Plan& plan, int n, IoStatus status, bool every_after);

  Plan reads_;
  Plan writes_;
  Plan syncs_;
  IoStatus open_fault_ = IoStatus::kOk;
  bool disk_full_ = false;
};

}  // namespace qm::platform
