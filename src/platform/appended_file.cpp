// The append of an entry after a side file's header.
#include "platform/appended_file.h"

namespace qm::platform {

Appended AppendAfterHeader(File* file, std::string_view header, std::string_view entry,
                           IoStatus* io) {
  *io = IoStatus::kOk;
  if (file == nullptr) {
    *io = IoStatus::kError;
    return Appended::kFailed;
  }
  uint64_t size = 0;
  if (*io = file->Size(&size); *io != IoStatus::kOk) return Appended::kFailed;
  std::string bytes;
  if (size == 0) {
    bytes = header;
  } else {
    // Only ever append to a file of this kind: another file under its name is left as it is.
    if (size < header.size()) return Appended::kOtherFile;
    std::string start(header.size(), '\0');
    if (*io = file->ReadAt(0, start.data(), start.size()); *io != IoStatus::kOk) {
      return Appended::kFailed;
    }
    if (start != header) return Appended::kOtherFile;
  }
  bytes += entry;
  if (*io = file->WriteAt(size, bytes.data(), bytes.size()); *io != IoStatus::kOk) {
    return Appended::kFailed;
  }
  return Appended::kOk;
}

}  // namespace qm::platform
