// A file system for tests that fails on purpose: the Nth read, write, fsync or free-space query
// answers an error, a full disk, or a short write (part of the bytes reach the file, then the
// error); a fault may last, as a disk that has given up. Everything else passes on to the wrapped
// file system.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qm::doubles {

// The test doubles stand in for the platform's interfaces and speak its types.
using namespace platform;  // NOLINT(google-build-using-namespace)

enum class FaultKind { kRead, kWrite, kShortWrite, kSync, kFreeSpace };

// One planned fault, counted from the start of the file system (or its last ResetCounts).
struct FaultPlan {
  FaultKind kind = FaultKind::kWrite;
  int at = 0;  // the operation of that kind that fails, counting from 1; 0: none
  IoStatus status = IoStatus::kError;
  bool lasting = false;  // every later operation of the kind fails too
};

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
  // A disk with this many bytes left: a write that grows a file takes the bytes it adds, and one
  // that would take more than are left answers kNoSpace and writes nothing; free space answers
  // what is left. Truncates give nothing back.
  void SetRoom(uint64_t bytes) {
    limited_room_ = true;
    room_ = bytes;
  }
  // Replaces every planned fault with this one, its count taken from the start rather than from
  // now; counting goes on from where it is (ResetCounts starts it again).
  void Plan(const FaultPlan& plan);
  // Forgets every planned fault.
  void Heal();
  // Starts the counts of every kind again and forgets that a fault fired.
  void ResetCounts();

  // Operations seen so far, failed ones included (a short write counts as a write).
  int Reads() const { return reads_.seen; }
  int Writes() const { return writes_.seen; }
  int Syncs() const { return syncs_.seen; }
  int Seen(FaultKind kind) const;
  // True once a planned fault has fired.
  bool Fired() const { return fired_; }

  // One kind of operation and its planned fault.
  struct Countdown {
    int seen = 0;
    int fail_at = 0;  // 0: no fault planned
    bool every_after = false;
    bool short_write = false;  // writes only: the first half of the bytes reach the file
    IoStatus status = IoStatus::kError;
  };

 private:
  friend class FaultyFile;
  using OpenOperation = IoStatus (FileSystem::*)(const std::string&, std::unique_ptr<File>*);
  // Create or Open of the wrapped file system, failed when planned, the file wrapped otherwise.
  IoStatus Reach(OpenOperation operation, const std::string& name, std::unique_ptr<File>* file);
  static void Arm(Countdown& countdown, int fail_at, IoStatus status, bool every_after);
  // Counts the operation; true when it must fail.
  bool Fails(Countdown& countdown);

  Countdown reads_;
  Countdown writes_;
  Countdown syncs_;
  Countdown free_space_;
  IoStatus open_fault_ = IoStatus::kOk;
  bool disk_full_ = false;
  bool limited_room_ = false;
  uint64_t room_ = 0;
  bool fired_ = false;
};

}  // namespace qm::doubles
