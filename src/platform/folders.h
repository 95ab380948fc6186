// Folders beside the shop's files (the backups, the files moved aside by a restore): made,
// renamed, listed, synced and removed, and a file system over one of them. Operating-system errors
// become an IoStatus here, with the system's words in LastError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qm::platform {

// What a name in a folder is, looked at without following a symbolic link.
enum class EntryType { kRegular, kFolder, kLink, kDevice, kFifo, kSocket };

struct Entry {
  EntryType type = EntryType::kRegular;
  uint32_t permissions = 0;  // its rwx bits for owner, group and others (0644)
};

class Folders {
 public:
  Folders() = default;
  Folders(const Folders&) = delete;
  Folders& operator=(const Folders&) = delete;
  virtual ~Folders() = default;

  // Makes one folder (its parent must be there); kExists when something has that name already.
  virtual IoStatus Make(const std::string& path);
  // True when path names a folder.
  virtual bool IsFolder(const std::string& path);
  // Gives a file or folder a new name in the same file system; kExists when `to` is taken (a
  // rename never replaces anything).
  virtual IoStatus Rename(const std::string& from, const std::string& to);
  // Gives the file at `from` a second name `to` (a hard link: one file, its bytes stored once,
  // kept while either name is there); kExists when `to` is taken, and the system's refusal when
  // the file system has no such links (a FAT stick) or they would cross file systems.
  virtual IoStatus Link(const std::string& from, const std::string& to);
  // The names in a folder ("." and ".." left out), in no particular order.
  virtual IoStatus List(const std::string& path, std::vector<std::string>* names);
  // Forces a folder's entries (names made, renamed or removed in it) to disk.
  virtual IoStatus Sync(const std::string& path);
  // Removes a folder and everything in it.
  virtual IoStatus RemoveTree(const std::string& path);
  // Removes a folder that a failed or finished step left behind, as far as it can: what the caller
  // reports is the outcome of the step itself, and a folder that stays harms nothing but space.
  void RemoveLeftoverTree(const std::string& path) { static_cast<void>(RemoveTree(path)); }
  // The files of a folder, by bare name.
  virtual std::unique_ptr<FileSystem> Files(const std::string& path);
  // The same, opening only regular files under their own names (no link followed, no device or
  // FIFO opened): for a folder that came from elsewhere.
  virtual std::unique_ptr<FileSystem> FilesWithoutLinks(const std::string& path);
  // What path names, the link itself when it is a symbolic link; kNotFound when nothing.
  virtual IoStatus Inspect(const std::string& path, Entry* entry);
  // The system's words for the last failure ("Permission denied"); empty when none.
  virtual std::string LastError() const { return last_error_; }

 protected:
  IoStatus Failed(int error);
  std::string last_error_;
};

// The real folders of this machine.
Folders& RealFolders();

}  // namespace qm::platform
