// QMKCNFG.DAT: record 1 read and written through the platform's files.
#include <memory>
#include <string>

#include "records/config_record.h"

namespace qm::records {

using platform::IoStatus;

IoStatus ConfigFile::Open(platform::FileSystem& files, const std::string& name) {
  // The old handle goes first, so a failed reopen leaves the object closed instead of still
  // reading the earlier file.
  file_.reset();
  std::unique_ptr<platform::File> file;
  IoStatus status = files.Open(name, &file);
  // Creation follows kNotFound alone; a file that is there but cannot be opened returns its status
  // and is never replaced.
  if (status == IoStatus::kNotFound) status = files.Create(name, &file);
  if (status != IoStatus::kOk) return status;
  file_ = std::move(file);
  return IoStatus::kOk;
}

IoStatus ConfigFile::Read(ConfigRecord& record) {
  if (!file_) return IoStatus::kError;
  std::string bytes(kConfigRecordLength, '\0');
  size_t got = 0;
  const IoStatus status = file_->ReadAt(0, bytes.data(), bytes.size(), &got);
  if (status == IoStatus::kShortRead) {
    // A new or short file: the bytes it does not hold read as zero.
    if (got > bytes.size()) got = bytes.size();
    // Whatever the buffer holds past the bytes read is overwritten: with got = 100, the 317 bytes
    // from offset 100 become zero and the length stays 417.
    bytes.replace(got, std::string::npos, kConfigRecordLength - got, '\0');
  } else if (status != IoStatus::kOk) {
    return status;
  }
  record = UnpackConfig(bytes);
  return IoStatus::kOk;
}

IoStatus ConfigFile::Write(const ConfigRecord& record) {
  if (!file_) return IoStatus::kError;
  const std::string bytes = PackConfig(record);
  return file_->WriteAt(0, bytes.data(), bytes.size());
}

IoStatus ConfigFile::Sync() {
  if (!file_) return IoStatus::kError;
  return file_->Sync();
}

ConfigFileShape InspectConfigFile(platform::FileSystem& files) {
  using Kind = ConfigFileShape::Kind;
  // Existence is asked first, so that a missing file counts as new and a failed open can only mean
  // kUnknown.
  if (!files.Exists(kConfigFileName)) return {Kind::kNew, 0};
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  if (files.OpenReadOnly(kConfigFileName, &file) != IoStatus::kOk ||
      file->Size(&size) != IoStatus::kOk) {
    return {Kind::kUnknown, 0};
  }
  if (size == 0) return {Kind::kNew, 0};
  // Two records' length, 834 bytes, is kWrongSize too, although Read would accept such a file.
  return {size == kConfigRecordLength ? Kind::kRecord : Kind::kWrongSize, size};
}

}  // namespace qm::records
