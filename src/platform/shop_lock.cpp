// The shop folder's lock: flock on the folder, and who holds it from /proc/locks.
#include "platform/shop_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qm::platform {

ShopLock::Result ShopLock::Acquire(const std::string& folder) {
  Result result;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    result.outcome = Outcome::kError;
    result.error = std::strerror(errno);
    return result;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    result.outcome = Outcome::kLocked;
    result.lock.reset(new ShopLock(fd));
    return result;
  }
  const int failure = errno;
  if (failure == EWOULDBLOCK) {
    result.outcome = Outcome::kHeld;
    struct stat about {};
    if (::fstat(fd, &about) == 0) {
      result.holder_pid = FlockHolder(major(about.st_dev), minor(about.st_dev), about.st_ino);
    }
  } else {
    // ENOLCK, EOPNOTSUPP, EINVAL: some network file systems take no locks on a folder.
    result.outcome = Outcome::kUnsupported;
    result.error = std::strerror(failure);
  }
  ::close(fd);
  return result;
}

std::string ShopLock::InUseMessage(const std::string& folder, int holder_pid) {
  const std::string where = folder == "." ? "this folder" : folder;
  std::string text =
      "quillmark: the shop's files in " + where + " are in use by another copy of the program";
  if (holder_pid > 0) text += " (process " + std::to_string(holder_pid) + ")";
  return text + ". End that copy first (Alt-Q on its quit page).";
}

ShopLock::~ShopLock() { ::close(fd_); }  // closing the descriptor releases the lock

int FlockHolder(unsigned long long device_major, unsigned long long device_minor,
                unsigned long long inode) {
  // Lines look like "3: FLOCK  ADVISORY  WRITE 4242 08:01:1311 0 EOF", the device as hex
  // major:minor; a waiting request reads "3: -> FLOCK ..." and is not the holder.
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, advisory, mode, pid, where;
    fields >> number >> kind;
    if (kind != "FLOCK") continue;
    fields >> advisory >> mode >> pid >> where;
    unsigned long long major_seen = 0, minor_seen = 0, inode_seen = 0;
    if (std::sscanf(where.c_str(), "%llx:%llx:%llu", &major_seen, &minor_seen, &inode_seen) != 3)
      continue;
    if (major_seen == device_major && minor_seen == device_minor && inode_seen == inode) {
      const int holder = std::atoi(pid.c_str());
      if (holder > 0) return holder;
    }
  }
  return 0;
}

}  // namespace qm::platform
