// Files of the shop, opened by bare name inside one base folder: open, read and write at an
// offset, size, flush to disk, existence and the free space of the folder. Operating-system
// errors are turned into an IoStatus here and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qm::platform {

// clang-format off
enum class [[nodiscard]] IoStatus {
  kOk,
  kNotFound,   // no such file
  kExists,     // create of a file that is already there
  kNoSpace,    // the disk is full
  kShortRead,  // fewer bytes than asked: the file ends first
  kDenied,     // the system refuses this access: no permission, or a read-only file system
  kError,      // any other failure reported by the system
};
// clang-format on

class File {
 public:
  virtual ~File() = default;
  // Reads exactly n bytes at offset; kShortRead when the file ends first (*got tells how many
  // bytes were read, when got is given).
  virtual IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got = nullptr) = 0;
  // Writes all n bytes at offset, growing the file when needed.
  virtual IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) = 0;
  virtual IoStatus Size(uint64_t* size) = 0;
  // Forces the file's data and size to disk (fdatasync).
  virtual IoStatus Sync() = 0;
  // Cuts the file to size bytes (a size past the end grows it with zero bytes). A file kind that
  // cannot do it answers kError.
  virtual IoStatus Truncate(uint64_t /*size*/) { return IoStatus::kError; }
  // Gives the file these permission bits (rwx for owner, group, others: 0600, 0644). A file kind
  // without permissions (a file in memory) takes it as done.
  virtual IoStatus SetPermissions(uint32_t /*permissions*/) { return IoStatus::kOk; }
};

struct FreeSpace {
  uint64_t free_bytes = 0;  // bytes available to this user
  uint64_t block_size = 0;  // allocation unit of the file system (stands in for a cluster)
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Creates a new empty file; kExists when one is there already.
  virtual IoStatus Create(const std::string& name, std::unique_ptr<File>* file) = 0;
  // Opens an existing file for reading and writing; kNotFound when there is none.
  virtual IoStatus Open(const std::string& name, std::unique_ptr<File>* file) = 0;
  // Opens an existing file for reading only, so that a file the user may only read, or one on a
  // read-only medium, can still be read; its WriteAt answers an error. A file system without the
  // distinction opens it as Open does (so does a forwarding double: every open then passes
  // through its Open, and none escapes what it changes).
  virtual IoStatus OpenReadOnly(const std::string& name, std::unique_ptr<File>* file) {
    return Open(name, file);
  }
  virtual bool Exists(const std::string& name) = 0;
  // Free space of the folder that holds (or would hold) the named file.
  virtual IoStatus QueryFreeSpace(const std::string& name, FreeSpace* space) = 0;
  // Removes a file (tests and tools only; the program never deletes its files).
  virtual IoStatus Remove(const std::string& name) = 0;
  // Forces the folder's entries to disk: the name of a file created in it since is still there
  // after a power cut (a file system may keep a new file's synced bytes and lose its name until
  // its folder is synced). A file system that keeps its names at once answers kOk.
  virtual IoStatus SyncFolder() { return IoStatus::kOk; }
  // The system's own words for why the last call that failed did ("Permission denied",
  // "Read-only file system"); empty when nothing failed yet or the file system gives none.
  virtual std::string LastError() const { return ""; }
};

// A file system that passes every call on to another one, so that a test double overrides only
// what it changes (a full disk, a failing Nth write).
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& target) : target_(target) {}
  IoStatus Create(const std::string& name, std::unique_ptr<File>* file) override {
    return target_.Create(name, file);
  }
  IoStatus Open(const std::string& name, std::unique_ptr<File>* file) override {
    return target_.Open(name, file);
  }
  bool Exists(const std::string& name) override { return target_.Exists(name); }
  IoStatus QueryFreeSpace(const std::string& name, FreeSpace* space) override {
    return target_.QueryFreeSpace(name, space);
  }
  IoStatus Remove(const std::string& name) override { return target_.Remove(name); }
  IoStatus SyncFolder() override { return target_.SyncFolder(); }
  std::string LastError() const override { return target_.LastError(); }

 protected:
  FileSystem& target_;
};

// Reads the whole of a file into *bytes; false when its size or its bytes cannot be read.
[[nodiscard]] inline bool ReadWhole(File& file, std::string* bytes) {
  uint64_t size = 0;
  if (file.Size(&size) != IoStatus::kOk) return false;
  bytes->assign(size, '\0');
  return size == 0 || file.ReadAt(0, bytes->data(), bytes->size()) == IoStatus::kOk;
}

// The same for the named file of files; false also when it cannot be opened.
[[nodiscard]] inline bool ReadWhole(FileSystem& files, const std::string& name,
                                    std::string* bytes) {
  std::unique_ptr<File> file;
  return files.Open(name, &file) == IoStatus::kOk && ReadWhole(*file, bytes);
}

// Removes a file that a failed step left behind, as far as it can: a file that cannot be removed
// stays, and what the caller reports is the failure of the step itself.
inline void RemoveLeftover(FileSystem& files, const std::string& name) {
  static_cast<void>(files.Remove(name));
}

// The IoStatus of an operating-system error number (errno), for the platform's own sources.
IoStatus IoStatusFromErrno(int error);

// Opens the named file of files for reading and writing, creating it empty first when it is
// missing (an empty file that holds nothing leaves a transaction nothing to undo).
inline IoStatus OpenCreatingEmpty(FileSystem& files, const std::string& name,
                                  std::unique_ptr<File>* file) {
  file->reset();
  if (!files.Exists(name)) {
    std::unique_ptr<File> created;
    const IoStatus io = files.Create(name, &created);
    if (io != IoStatus::kOk && io != IoStatus::kExists) return io;
  }
  return files.Open(name, file);
}

// The real file system: POSIX files under base_folder (no trailing slash needed).
std::unique_ptr<FileSystem> MakePosixFileSystem(const std::string& base_folder);

// The same, but opening only a regular file that is under that very name in base_folder: a
// symbolic link is never followed (not even to a file beside it), and a device, FIFO or socket
// is refused without waiting on it. For reading a folder that came from elsewhere (a backup).
std::unique_ptr<FileSystem> MakePosixFileSystemWithoutLinks(const std::string& base_folder);

}  // namespace qm::platform
