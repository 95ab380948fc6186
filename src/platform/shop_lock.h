// One program per shop: an exclusive advisory lock (flock) on the shop folder itself and on each
// of the shop's files there, so that a second copy started on the same files (a second terminal,
// a second login, or another folder whose names lead to the same files through symbolic or hard
// links) stops before it opens any of them. A file's lock belongs to the file itself, whatever
// name reached it. Locking creates no file and changes none.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qm::platform {

class ShopLock {
 public:
  // clang-format off
  enum class [[nodiscard]] Outcome {
    kLocked,       // this process holds the lock until the ShopLock is destroyed
    kHeld,         // another process holds it; holder_pid tells which when it can be found
    kUnsupported,  // the folder's file system takes no locks (the program may go on unlocked)
    kError,        // the folder cannot be opened
  };
  // clang-format on

  struct [[nodiscard]] Result {
    Outcome outcome = Outcome::kError;
    std::unique_ptr<ShopLock> lock;  // set for kLocked only
    int holder_pid = 0;              // 0 when the holder cannot be told
    std::string error;               // the system's words for kUnsupported and kError
  };

  // The files of a shop folder that are locked with it: the six files, the store's log, the last
  // receipt, the sales journal and the stock counts.
  static const std::vector<std::string>& ShopFiles();

  // Tries once, without waiting, to take the lock on `folder` and on each of `files` in it that
  // is there (followed through symbolic links; a name that leads to no regular file is passed
  // over). Held when any of them is locked by another ShopLock, in this process or another. The
  // descriptors are closed on exec, so a print command started by the program never inherits the
  // lock.
  static Result Acquire(const std::string& folder,
                        const std::vector<std::string>& files = ShopFiles());

  // The sentence a second copy shows on the normal terminal before it exits. It names the holder
  // as what it is: one of the shop's commands (quillmark-backup, quillmark-restore, ...) by its
  // name, anything else as a copy of the program, to be ended from its quit page.
  static std::string InUseMessage(const std::string& folder, int holder_pid);

  // The name of the shop's command (a name starting "quillmark-") that process holder_pid runs,
  // from its command line in /proc; empty for the program itself, for any other process and when
  // it cannot be told.
  static std::string HolderCommand(int holder_pid);

  // Releases the lock.
  ~ShopLock();
  ShopLock(const ShopLock&) = delete;
  ShopLock& operator=(const ShopLock&) = delete;

 private:
  explicit ShopLock(std::vector<int> fds) : fds_(std::move(fds)) {}
  std::vector<int> fds_;  // the folder's, then each locked file's
};

// The process id holding an flock on the file or folder with this device and inode, read from
// /proc/locks; 0 when none is listed or the list cannot be read. Exposed for tests.
int FlockHolder(unsigned long long device_major, unsigned long long device_minor,
                unsigned long long inode);

}  // namespace qm::platform
