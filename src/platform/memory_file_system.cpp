// The in-memory file system of the tests.
#include "platform/memory_file_system.h"

#include <cstring>

namespace qm::platform {

// Keeps each file as a shared block of current and last synced bytes, found by name in a map.
// Create and Open hand out handles on that block, so handles on one file see each other's writes
// at once. Writes touch only the current bytes until Sync copies them; DropUnsyncedData copies the
// synced bytes back.
class MemoryFile : public File {
 public:
  MemoryFile(std::shared_ptr<MemoryFileSystem::Data> data, int* syncs)
      : data_(std::move(data)), syncs_(syncs) {}

  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    const std::string& bytes = data_->bytes;
    // With 10 bytes stored, reading 4 at offset 8 copies 2 and answers kShortRead; an offset past
    // the end leaves 0 available.
    size_t available = offset < bytes.size() ? bytes.size() - offset : 0;
    size_t count = n < available ? n : available;
    if (count > 0) std::memcpy(buffer, bytes.data() + offset, count);
    if (got) *got = count;
    return count == n ? IoStatus::kOk : IoStatus::kShortRead;
  }

  IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
    std::string& bytes = data_->bytes;
    // Writing 2 bytes at offset 5 of a 3-byte file makes it 7 bytes long, with zeros at 3 and 4.
    if (offset + n > bytes.size()) bytes.resize(offset + n, '\0');
    if (n > 0) std::memcpy(bytes.data() + offset, buffer, n);
    return IoStatus::kOk;
  }

  IoStatus Size(uint64_t* size) override {
    *size = data_->bytes.size();
    return IoStatus::kOk;
  }

  IoStatus Truncate(uint64_t size) override {
    data_->bytes.resize(size, '\0');
    return IoStatus::kOk;
  }

  IoStatus Sync() override {
    data_->synced = data_->bytes;
    ++*syncs_;
    return IoStatus::kOk;
  }

 private:
  std::shared_ptr<MemoryFileSystem::Data> data_;
  // Points at the file system's own counter, so the file system must outlive its open files.
  int* syncs_;
};

IoStatus MemoryFileSystem::Create(const std::string& name, std::unique_ptr<File>* file) {
  if (Exists(name)) return IoStatus::kExists;
  auto data = std::make_shared<Data>();
  files_[name] = data;
  *file = std::make_unique<MemoryFile>(data, &syncs_);
  return IoStatus::kOk;
}

IoStatus MemoryFileSystem::Open(const std::string& name, std::unique_ptr<File>* file) {
  auto found = files_.find(name);
  if (found == files_.end()) return IoStatus::kNotFound;
  *file = std::make_unique<MemoryFile>(found->second, &syncs_);
  return IoStatus::kOk;
}

IoStatus MemoryFileSystem::QueryFreeSpace(const std::string&, FreeSpace* space) {
  *space = free_space_;
  return IoStatus::kOk;
}

IoStatus MemoryFileSystem::Remove(const std::string& name) {
  // Only the name goes: a file still open keeps its bytes, and a later Create of the name starts a
  // separate file.
  return files_.erase(name) ? IoStatus::kOk : IoStatus::kNotFound;
}

std::optional<std::string> MemoryFileSystem::Contents(const std::string& name) const {
  auto found = files_.find(name);
  if (found == files_.end()) return std::nullopt;
  return found->second->bytes;
}

void MemoryFileSystem::SetContents(const std::string& name, const std::string& bytes) {
  // Files already open see the new bytes too.
  std::shared_ptr<Data>& data = files_[name];
  if (!data) data = std::make_shared<Data>();
  data->bytes = bytes;
  data->synced = bytes;
}

void MemoryFileSystem::DropUnsyncedData() {
  // Removed files are out of the map and do not come back.
  for (auto& [name, data] : files_) data->bytes = data->synced;
}

}  // namespace qm::platform
