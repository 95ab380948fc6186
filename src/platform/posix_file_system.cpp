// The real file system: POSIX files under one base folder. Every operating-system error becomes
// an IoStatus in IoStatusFromErrno and nowhere else.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace qm::platform {

IoStatus IoStatusFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return IoStatus::kNotFound;
    case EEXIST:
      return IoStatus::kExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return IoStatus::kNoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
      return IoStatus::kDenied;
    default:
      return IoStatus::kError;
  }
}

namespace {

// The program names its files by bare name; anything that would leave the base folder is
// refused rather than followed.
bool IsBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;
  ~PosixFile() override { ::close(fd_); }

  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    size_t done = 0;
    IoStatus status = IoStatus::kOk;
    while (done < n) {
      ssize_t count = ::pread(fd_, static_cast<char*>(buffer) + done, n - done,
                              static_cast<off_t>(offset + done));
      if (count < 0) {
        if (errno == EINTR) continue;
        status = IoStatusFromErrno(errno);
        break;
      }
      if (count == 0) {
        status = IoStatus::kShortRead;
        break;
      }
      done += static_cast<size_t>(count);
    }
    if (got) *got = done;
    return status;
  }

  IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
    size_t done = 0;
    while (done < n) {
      ssize_t count = ::pwrite(fd_, static_cast<const char*>(buffer) + done, n - done,
                               static_cast<off_t>(offset + done));
      if (count < 0) {
        if (errno == EINTR) continue;
        return IoStatusFromErrno(errno);
      }
      // A write that takes nothing and reports no error means the disk is full.
      if (count == 0) return IoStatus::kNoSpace;
      done += static_cast<size_t>(count);
    }
    return IoStatus::kOk;
  }

  IoStatus Size(uint64_t* size) override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return IoStatusFromErrno(errno);
    *size = static_cast<uint64_t>(info.st_size);
    return IoStatus::kOk;
  }

  // fdatasync: the file's bytes and its size reach the disk (what a later read needs); times and
  // other metadata that nothing reads back are left to the system.
  IoStatus Sync() override {
    while (::fdatasync(fd_) != 0) {
      if (errno != EINTR) return IoStatusFromErrno(errno);
    }
    return IoStatus::kOk;
  }

  IoStatus Truncate(uint64_t size) override {
    while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
      if (errno != EINTR) return IoStatusFromErrno(errno);
    }
    return IoStatus::kOk;
  }

  IoStatus SetPermissions(uint32_t permissions) override {
    if (::fchmod(fd_, static_cast<mode_t>(permissions & 0777)) != 0)
      return IoStatusFromErrno(errno);
    return IoStatus::kOk;
  }

 private:
  int fd_;
};

class PosixFileSystem : public FileSystem {
 public:
  // extra_flags: added to every open (O_NOFOLLOW | O_NONBLOCK for a folder from elsewhere).
  PosixFileSystem(std::string base_folder, int extra_flags)
      : base_(std::move(base_folder)), extra_flags_(extra_flags) {
    if (base_.empty()) base_ = ".";
    if (base_.back() != '/') base_ += '/';
  }

  IoStatus Create(const std::string& name, std::unique_ptr<File>* file) override {
    return OpenWith(name, O_RDWR | O_CREAT | O_EXCL, file);
  }

  IoStatus Open(const std::string& name, std::unique_ptr<File>* file) override {
    return OpenWith(name, O_RDWR, file);
  }

  IoStatus OpenReadOnly(const std::string& name, std::unique_ptr<File>* file) override {
    return OpenWith(name, O_RDONLY, file);
  }

  // Anything of that name, a symbolic link that leads nowhere included: it stands in the way of a
  // create, and its open fails.
  bool Exists(const std::string& name) override {
    struct stat info {};
    return IsBareName(name) && ::lstat(PathOf(name).c_str(), &info) == 0;
  }

  IoStatus QueryFreeSpace(const std::string&, FreeSpace* space) override {
    struct statvfs info {};
    if (::statvfs(base_.c_str(), &info) != 0) return Failed(errno);
    uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    space->free_bytes = static_cast<uint64_t>(info.f_bavail) * unit;
    space->block_size = unit;
    return IoStatus::kOk;
  }

  IoStatus Remove(const std::string& name) override {
    if (!IsBareName(name)) return IoStatus::kError;
    if (::unlink(PathOf(name).c_str()) != 0) return Failed(errno);
    return IoStatus::kOk;
  }

  IoStatus SyncFolder() override {
    int fd;
    do {
      fd = ::open(base_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Failed(errno);
    int result;
    do {
      result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    if (result != 0) return Failed(error);
    return IoStatus::kOk;
  }

  std::string LastError() const override { return last_error_; }

 private:
  std::string PathOf(const std::string& name) const { return base_ + name; }

  IoStatus OpenWith(const std::string& name, int flags, std::unique_ptr<File>* file) {
    if (!IsBareName(name)) {
      last_error_ = "not a plain file name";
      return IoStatus::kError;
    }
    int fd;
    do {
      fd = ::open(PathOf(name).c_str(), flags | extra_flags_ | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENOENT && (flags & O_CREAT) == 0) {
      // A symbolic link that leads nowhere is no missing file: something stands in the file's
      // place, and a create of that name would fail.
      struct stat link {};
      if (::lstat(PathOf(name).c_str(), &link) == 0) {
        last_error_ = "a symbolic link to nothing";
        return IoStatus::kError;
      }
      errno = ENOENT;
    }
    if (fd < 0) return Failed(errno);
    // Only plain files hold shop data; a folder or a device of that name is refused.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      last_error_ = "not a plain file";
      return IoStatus::kError;
    }
    *file = std::make_unique<PosixFile>(fd);
    return IoStatus::kOk;
  }

  // Keeps the system's words for a failure and answers its status.
  IoStatus Failed(int error) {
    last_error_ = std::strerror(error);
    return IoStatusFromErrno(error);
  }

  std::string base_;
  int extra_flags_ = 0;
  std::string last_error_;
};

}  // namespace

std::unique_ptr<FileSystem> MakePosixFileSystem(const std::string& base_folder) {
  return std::make_unique<PosixFileSystem>(base_folder, 0);
}

std::unique_ptr<FileSystem> MakePosixFileSystemWithoutLinks(const std::string& base_folder) {
  return std::make_unique<PosixFileSystem>(base_folder, O_NOFOLLOW | O_NONBLOCK);
}

}  // namespace qm::platform
