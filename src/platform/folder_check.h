// Whether a path names a folder that is there, asked without creating or changing anything, so that
// a command can refuse a shop folder that does not exist before it touches anything.
#pragma once

#include <string>

namespace qm::platform {

enum class FolderState {
  kFolder,     // an existing folder (followed through symbolic links)
  kMissing,    // nothing of that name
  kNotFolder,  // a file or something else that is not a folder
  kUnknown,    // the system cannot tell (a folder on the way may not be searched); see the reason
};

struct FolderAnswer {
  FolderState state = FolderState::kUnknown;
  std::string reason;  // the system's words for kUnknown
};

FolderAnswer InspectFolder(const std::string& path);

}  // namespace qm::platform
