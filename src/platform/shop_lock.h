// One program per shop folder: an exclusive advisory lock (flock) on the shop folder itself, so
// that a second copy started on the same files (a second terminal, a second login) stops before
// it opens any of them. Locking the folder creates no file and changes none of the six files.
#pragma once

#include <memory>
#include <string>

namespace qm::platform {

class ShopLock {
 public:
  enum class Outcome {
    kLocked,       // this process holds the lock until the ShopLock is destroyed
    kHeld,         // another process holds it; holder_pid tells which when it can be found
    kUnsupported,  // the folder's file system takes no locks (the program may go on unlocked)
    kError,        // the folder cannot be opened
  };

  struct Result {
    Outcome outcome = Outcome::kError;
    std::unique_ptr<ShopLock> lock;  // set for kLocked only
    int holder_pid = 0;              // 0 when the holder cannot be told
    std::string error;               // the system's words for kUnsupported and kError
  };

  // Tries once, without waiting, to take the lock on `folder`. The descriptor is closed on exec,
  // so a print command started by the program never inherits the lock.
  static Result Acquire(const std::string& folder);

  // The sentence a second copy shows on the normal terminal before it exits.
  static std::string InUseMessage(const std::string& folder, int holder_pid);

  // Releases the lock.
  ~ShopLock();
  ShopLock(const ShopLock&) = delete;
  ShopLock& operator=(const ShopLock&) = delete;

 private:
  explicit ShopLock(int fd) : fd_(fd) {}
  int fd_;
};

// The process id holding an flock on the file or folder with this device and inode, read from
// /proc/locks; 0 when none is listed or the list cannot be read. Exposed for tests.
int FlockHolder(unsigned long long device_major, unsigned long long device_minor,
                unsigned long long inode);

}  // namespace qm::platform
