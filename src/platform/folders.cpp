// The real folders: mkdir, rename, link, readdir, lstat, fsync of the folder and a removal of a
// whole tree.
#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace qm::platform {

// Wraps the system's folder calls so that callers see an IoStatus instead of errno. A failing
// operation passes its error number through Failed, which stores the system's words for LastError
// and returns the matching status. Success leaves last_error_ as it was, so the text is worth
// reading only right after a failure. IsFolder bypasses Failed and leaves no reason behind.
IoStatus Folders::Failed(int error) {
  last_error_ = std::strerror(error);
  return IoStatusFromErrno(error);
}

IoStatus Folders::Make(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0) return Failed(errno);
  return IoStatus::kOk;
}

bool Folders::IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

IoStatus Folders::Rename(const std::string& from, const std::string& to) {
  // rename(2) would replace an empty folder or a file of that name; a rename here never does.
  struct stat info {};
  // lstat, not stat, so that a symbolic link whose target is gone still counts as a taken name.
  if (::lstat(to.c_str(), &info) == 0) return Failed(EEXIST);
  if (::rename(from.c_str(), to.c_str()) != 0) return Failed(errno);
  return IoStatus::kOk;
}

IoStatus Folders::Link(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return Failed(errno);
  return IoStatus::kOk;
}

IoStatus Folders::List(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return Failed(errno);
  // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  // Saved at once, since closedir may overwrite errno.
  const int error = errno;
  ::closedir(dir);
  // On this failure *names keeps the entries read so far.
  if (error != 0) return Failed(error);
  return IoStatus::kOk;
}

IoStatus Folders::Sync(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed(errno);
  const int result = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (result != 0) return Failed(error);
  return IoStatus::kOk;
}

IoStatus Folders::RemoveTree(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  // A path that does not exist sets no error, so removing it again answers kOk.
  if (error) return Failed(error.value());
  return IoStatus::kOk;
}

std::unique_ptr<FileSystem> Folders::Files(const std::string& path) {
  return MakePosixFileSystem(path);
}

std::unique_ptr<FileSystem> Folders::FilesWithoutLinks(const std::string& path) {
  return MakePosixFileSystemWithoutLinks(path);
}

IoStatus Folders::Inspect(const std::string& path, Entry* entry) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return Failed(errno);
  // The mask drops the file type and the set-id and sticky bits: 0100644 becomes 0644.
  entry->permissions = static_cast<uint32_t>(info.st_mode & 0777);
  if (S_ISREG(info.st_mode)) {
    entry->type = EntryType::kRegular;
  } else if (S_ISDIR(info.st_mode)) {
    entry->type = EntryType::kFolder;
  } else if (S_ISLNK(info.st_mode)) {
    entry->type = EntryType::kLink;
  } else if (S_ISFIFO(info.st_mode)) {
    entry->type = EntryType::kFifo;
  } else if (S_ISSOCK(info.st_mode)) {
    entry->type = EntryType::kSocket;
  } else {
    entry->type = EntryType::kDevice;  // character or block
  }
  return IoStatus::kOk;
}

Folders& RealFolders() {
  // Built on the first call and shared by all callers, last_error_ included.
  static Folders folders;
  return folders;
}

}  // namespace qm::platform
