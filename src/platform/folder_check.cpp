// The folder question asked of the system with stat().
#include "platform/folder_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace qm::platform {

FolderAnswer InspectFolder(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    return {S_ISDIR(info.st_mode) ? FolderState::kFolder : FolderState::kNotFolder, ""};
  }
  if (errno == ENOENT) return {FolderState::kMissing, ""};
  if (errno == ENOTDIR) return {FolderState::kNotFolder, ""};
  return {FolderState::kUnknown, std::strerror(errno)};
}

}  // namespace qm::platform
