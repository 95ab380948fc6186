// A file system for power-cut tests: files held in memory, each with the bytes that are surely on
// the disk (as of its last Sync) and the operations made on it since. It can be armed to cut the
// power just before the Nth write or the Nth sync of any file; Materialize then gives the disk as
// the next start would find it, under a policy for what became of the unsynced operations.
//
// What reaches the disk, as this double models it:
// - A Sync puts a file's present bytes on the disk; until then each write and truncate since the
//   last one may be kept, lost, or (a write) kept in part, one 512-byte sector of the file at a
//   time, in any combination and independently of the order they were made in.
// - A file's creation reaches the disk with its first Sync: a file never synced may be absent.
//   Under a policy with names_need_folder_sync, a file made since the last SyncFolder may be
//   absent even when its bytes were synced (POSIX leaves it to the file system whether a new
//   name survives before its folder is synced; some keep it, others do not).
// - A Remove is on the disk at once. The program never removes its files; tools and tests do.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/memory_file_system.h"

namespace qm::doubles {

// The test doubles stand in for the platform's interfaces and speak its types.
using namespace platform;  // NOLINT(google-build-using-namespace)

constexpr uint64_t kSectorSize = 512;

// What became of the operations made since each file's last Sync when the power went.
struct CutPolicy {
  enum class Kind {
    kAllLost,  // none reached the disk
    kAllKept,  // all did: what a killed process leaves, since the system writes them later
    // Each sector of each write, each truncate and each unsynced creation, kept or lost by a
    // coin toss; the same seed gives the same disk.
    kRandomSectors,
  };
  Kind kind = Kind::kAllKept;
  uint64_t seed = 0;
  // The name of a file created since its folder's last SyncFolder is one more unsynced
  // operation, kept or lost as the policy says, whatever became of the file's bytes.
  bool names_need_folder_sync = false;

  static CutPolicy AllLost() { return {Kind::kAllLost, 0}; }
  static CutPolicy AllKept() { return {Kind::kAllKept, 0}; }
  static CutPolicy RandomSectors(uint64_t seed) { return {Kind::kRandomSectors, seed}; }
  // The same policy on a file system that keeps new names only when their folder is synced.
  CutPolicy NamesNeedFolderSync() const {
    CutPolicy policy = *this;
    policy.names_need_folder_sync = true;
    return policy;
  }
  // "all lost", "all kept" or "random sectors, seed 7", with ", names kept by folder syncs" under
  // that rule.
  std::string Name() const;
};

class PowerCutFileSystem : public FileSystem {
 public:
  PowerCutFileSystem() = default;
  PowerCutFileSystem(const PowerCutFileSystem&) = delete;
  PowerCutFileSystem& operator=(const PowerCutFileSystem&) = delete;

  // The file system the program sees: every write is visible to later reads at once. After the
  // cut every call answers kError (Exists answers false) and changes nothing.
  IoStatus Create(const std::string& name, std::unique_ptr<File>* file) override;
  IoStatus Open(const std::string& name, std::unique_ptr<File>* file) override;
  bool Exists(const std::string& name) override;
  IoStatus QueryFreeSpace(const std::string& name, FreeSpace* space) override;
  IoStatus Remove(const std::string& name) override;
  // Counts as a sync (CutBeforeSync reaches it too).
  IoStatus SyncFolder() override;

  // Puts a file on the disk with these bytes (as if synced long ago), replacing any of that name.
  // Counts as no write and no sync.
  void SetContents(const std::string& name, const std::string& bytes);
  // The bytes a read sees now, or nothing when there is no such file.
  std::optional<std::string> Contents(const std::string& name) const;

  // Arms the cut: the power goes just before the nth write (WriteAt, Truncate or Remove of any
  // file) or just before the nth Sync, counted from the start with 1 for the first; 0 disarms.
  // Both may be armed: whichever is reached first cuts. The call it falls on fails.
  void CutBeforeWrite(int n) { cut_before_write_ = n; }
  void CutBeforeSync(int n) { cut_before_sync_ = n; }
  // Cuts the power now.
  void CutNow() { cut_ = true; }
  bool cut() const { return cut_; }

  // Writes (WriteAt, Truncate, Remove) and syncs done so far; the call the cut fell on and those
  // after it are not counted.
  int writes() const { return writes_; }
  int syncs() const { return syncs_; }

  // The disk as the next start would find it if the power went now (it need not have been cut):
  // each file's synced bytes with the later operations kept or lost as the policy says, put into
  // out with SetContents. out should hold none of these files; a file the disk lacks is not
  // removed from it.
  void Materialize(const CutPolicy& policy, MemoryFileSystem* out) const;
  // The same disk as a map from name to bytes.
  std::map<std::string, std::string> Disk(const CutPolicy& policy) const;

  // An operation made on a file since its last Sync.
  struct Operation {
    enum class Kind { kWrite, kTruncate };
    Kind kind = Kind::kWrite;
    uint64_t offset = 0;  // a write's offset; a truncate's new size
    std::string bytes;    // a write's bytes
  };
  // One file: what reads see, what is on the disk, and what lies between.
  struct Node {
    std::string bytes;
    std::string durable;
    bool created_on_disk = false;  // synced at least once (or put there by SetContents)
    bool name_on_disk = false;     // its folder synced since it was made (or SetContents)
    std::vector<Operation> pending;
  };

 private:
  friend class PowerCutFile;
  // Counts one write or sync about to be made; false (and the power cut) when it must not be.
  bool MayWrite();
  bool MaySync();

  std::map<std::string, std::shared_ptr<Node>> files_;
  int writes_ = 0;
  int syncs_ = 0;
  int cut_before_write_ = 0;
  int cut_before_sync_ = 0;
  bool cut_ = false;
};

}  // namespace qm::doubles
