// What the backup tests share: a shop with items, customers and totals, the files of a folder
// as bytes, a folder of its own, and folders whose new files find the disk full.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "closing_shop.h"
#include "doubles/faulty_file_system.h"
#include "platform/folders.h"

namespace qm::backup::testing {

// Stores two items, two customers and a distinct text in every total.
void FillShop(closing::testing::ClosingShop& shop);

// Every plain file under folder (names relative to it) and its bytes; for a backup that shares
// pieces, the files it holds, read through its list.
std::map<std::string, std::string> Snapshot(const std::string& folder);

// The entries directly in folder.
std::vector<std::string> Entries(const std::string& folder);

// A new empty folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The real folders, but every file made in one of them finds the disk full.
class FullDiskFolders : public platform::Folders {
 public:
  std::unique_ptr<platform::FileSystem> Files(const std::string& path) override;
};

}  // namespace qm::backup::testing
