// An in-memory file system for tests. It remembers what was last synced, so a test can drop
// everything written since (as a power cut would) and look at what survives.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace qm::platform {

class MemoryFileSystem : public FileSystem {
 public:
  IoStatus Create(const std::string& name, std::unique_ptr<File>* file) override;
  IoStatus Open(const std::string& name, std::unique_ptr<File>* file) override;
  bool Exists(const std::string& name) override { return files_.count(name) != 0; }
  IoStatus QueryFreeSpace(const std::string& name, FreeSpace* space) override;
  IoStatus Remove(const std::string& name) override;
  IoStatus SyncFolder() override {
    ++folder_syncs_;
    return IoStatus::kOk;
  }

  // The bytes of a file, or nothing when it does not exist.
  std::optional<std::string> Contents(const std::string& name) const;
  // Puts a file in place with the given bytes (synced), replacing any there.
  void SetContents(const std::string& name, const std::string& bytes);
  // Every file goes back to its last synced bytes; files never synced are empty.
  void DropUnsyncedData();
  // The free space answered by QueryFreeSpace (1 GiB in 4096-byte blocks unless set). Writes do
  // not consume it; a full disk is the faulty file system's business.
  void SetFreeSpace(const FreeSpace& space) { free_space_ = space; }
  int Syncs() const { return syncs_; }
  int FolderSyncs() const { return folder_syncs_; }

  struct Data {
    std::string bytes;
    std::string synced;
  };

 private:
  friend class MemoryFile;
  std::map<std::string, std::shared_ptr<Data>> files_;
  FreeSpace free_space_{uint64_t{1} << 30, 4096};
  int syncs_ = 0;
  int folder_syncs_ = 0;
};

}  // namespace qm::platform
