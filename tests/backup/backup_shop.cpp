// The backup tests' shop, snapshots of folders and the full disk.
#include "backup_shop.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "backup/backup.h"
#include "backup/backup_files.h"

namespace qm::backup::testing {

namespace {

// A file system that owns the one it makes fail.
class FullDisk : public doubles::FaultyFileSystem {
 public:
  // The base is handed *real before the pointer moves into real_; the move passes on ownership but
  // leaves the object where it is, so the base's reference stays good.
  explicit FullDisk(std::unique_ptr<platform::FileSystem> real)
      : doubles::FaultyFileSystem(*real), real_(std::move(real)) {
    SetDiskFull(true);
  }

 private:
  std::unique_ptr<platform::FileSystem> real_;
};

}  // namespace

void FillShop(closing::testing::ClosingShop& shop) {
  shop.StoreDistinctTotals();
  // Numbers go in right-justified with leading blanks: prices 7 characters wide, quantities 5,
  // customer amounts 8.
  shop.AddItem({"0306406152", "  12.95", "    3"});
  shop.AddItem({"0131103628", "   0.10", "    2"});
  shop.AddCustomer("ADAMS JANE", "  120.00");
  shop.AddCustomer("BAKER TOM", "   80.00");
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  // Keys here are the shop's file names instead of the list and pack on the disk, so the map can
  // be compared directly with a shop's.
  if (SharesPieces(platform::RealFolders(), folder)) {
    std::string problem;
    std::unique_ptr<platform::FileSystem> backup =
        BackupFiles(platform::RealFolders(), folder, &problem);
    for (const std::string& name : BackedUpFiles()) {
      std::string bytes;
      // A file that cannot be read gets no entry, so a comparison shows it as missing.
      if (backup && backup->Exists(name) && platform::ReadWhole(*backup, name, &bytes)) {
        files[name] = bytes;
      }
    }
    return files;
  }
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty map instead of an
  // exception.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[std::filesystem::relative(entry.path(), folder).string()] = bytes.str();
  }
  return files;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare with fixed lists.
  std::sort(names.begin(), names.end());
  return names;
}

TemporaryFolder::TemporaryFolder() {
  // mkdtemp overwrites the X's in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "qm-backup-XXXXXX").string();
  path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

std::unique_ptr<platform::FileSystem> FullDiskFolders::Files(const std::string& path) {
  // The qualified call reaches the real folders; an unqualified one would call this override
  // again.
  return std::make_unique<FullDisk>(platform::Folders::Files(path));
}

}  // namespace qm::backup::testing
