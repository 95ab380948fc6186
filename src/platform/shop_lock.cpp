// The shop's lock: flock on the folder and on each of its files, and who holds it from
// /proc/locks (and, for one of the shop's commands, its name from /proc/PID/cmdline).
#include "platform/shop_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace qm::platform {

namespace {

// The holder of the flock on the file open as fd, from /proc/locks (0 when it cannot be told).
int HolderOf(int fd) {
  struct stat about {};
  if (::fstat(fd, &about) != 0) return 0;
  return FlockHolder(major(about.st_dev), minor(about.st_dev), about.st_ino);
}

// Opens a shop file for its lock: -1 when the name leads to no regular file (not there yet, a
// link to nothing, a folder or a device), which is passed over.
int OpenForLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat about {};
  if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void CloseAll(const std::vector<int>& fds) {
  for (int fd : fds) ::close(fd);
}

}  // namespace

const std::vector<std::string>& ShopLock::ShopFiles() {
  static const std::vector<std::string> files = {
      "QMKCNFG.DAT",  "QMKCUST.DAT", "QMKCUST.KEY",  "QMKINVN.DAT", "QMKINVN1.KEY", "QMKINVN2.KEY",
      "QMKSTORE.LOG", "QMKRCPT.DAT", "QMKSALES.DAT", "QMKDLVR.DAT", "QMKCOUNT.DAT"};
  return files;
}

ShopLock::Result ShopLock::Acquire(const std::string& folder,
                                   const std::vector<std::string>& files) {
  Result result;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    result.outcome = Outcome::kError;
    result.error = std::strerror(errno);
    return result;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int failure = errno;
    if (failure == EWOULDBLOCK) {
      result.outcome = Outcome::kHeld;
      result.holder_pid = HolderOf(fd);
    } else {
      // ENOLCK, EOPNOTSUPP, EINVAL: some network file systems take no locks on a folder.
      result.outcome = Outcome::kUnsupported;
      result.error = std::strerror(failure);
    }
    ::close(fd);
    return result;
  }
  // The folder is this copy's; its files may also be reached from another folder by links.
  std::vector<int> fds = {fd};
  for (const std::string& name : files) {
    const int file = OpenForLock(folder + "/" + name);
    if (file < 0) continue;
    if (::flock(file, LOCK_EX | LOCK_NB) == 0) {
      fds.push_back(file);
      continue;
    }
    const int failure = errno;
    if (failure != EWOULDBLOCK) {
      ::close(file);  // a file system without locks: the folder's lock is all there is
      continue;
    }
    result.outcome = Outcome::kHeld;
    result.holder_pid = HolderOf(file);
    ::close(file);
    CloseAll(fds);
    return result;
  }
  result.outcome = Outcome::kLocked;
  result.lock.reset(new ShopLock(std::move(fds)));
  return result;
}

std::string ShopLock::InUseMessage(const std::string& folder, int holder_pid) {
  const std::string where = folder == "." ? "this folder" : folder;
  const std::string process =
      holder_pid > 0 ? " (process " + std::to_string(holder_pid) + ")" : std::string();
  const std::string command = HolderCommand(holder_pid);
  if (!command.empty()) {
    return "quillmark: the shop's files in " + where + " are in use by " + command + process +
           ". Start again once it has finished.";
  }
  return "quillmark: the shop's files in " + where + " are in use by another copy of the program" +
         process + ". End that copy first (Alt-Q on its quit page).";
}

std::string ShopLock::HolderCommand(int holder_pid) {
  if (holder_pid <= 0) return "";
  // The first word of the command line, NUL-ended, without its folder.
  std::ifstream line("/proc/" + std::to_string(holder_pid) + "/cmdline", std::ios::binary);
  std::string first;
  if (!std::getline(line, first, '\0')) return "";
  first = first.substr(first.rfind('/') + 1);
  constexpr std::string_view kCommandPrefix = "quillmark-";
  constexpr size_t kLongestName = 40;
  if (first.size() <= kCommandPrefix.size() || first.size() > kLongestName ||
      first.compare(0, kCommandPrefix.size(), kCommandPrefix) != 0) {
    return "";
  }
  // Only a plain name is shown: letters, digits and dashes.
  for (const char c : first) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return "";
  }
  return first;
}

ShopLock::~ShopLock() { CloseAll(fds_); }  // closing the descriptors releases the locks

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
