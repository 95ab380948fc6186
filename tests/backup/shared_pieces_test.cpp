// Backups that share what did not change: a later backup holds a link to the pack of the one
// before, keeps every byte of the shop, restores on its own once the older ones are gone, and a
// damaged shared pack is named by the check of every backup that holds it, by quillmark-check
// and by the restore. A backup of plain copies, as they were first taken, still restores.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "backup/backup.h"
#include "backup/backup_files.h"
#include "backup/piece_list.h"
#include "backup/restore.h"
#include "backup_shop.h"
#include "check/shop_check.h"

namespace qm::backup::testing {
namespace {

namespace fs = std::filesystem;
using closing::testing::ClosingShop;

class SharedPiecesTest : public ::testing::Test {
 protected:
  void SetUp() override { FillShop(shop); }
  BackupResult Take(int second) {
    return TakeBackup(platform::RealFolders(), shop.folder(), shop.files(), {}, Reason::kDayStart,
                      {2024, 3, 15, 8, 0, second});
  }
  static std::string PackOf(const std::string& backup) {
    return fs::path(backup).filename().string() + kPackSuffix;
  }
  static int Check(const std::string& folder) {
    const std::string line = std::string(QMK_CHECK_TOOL) + " -q '" + folder + "'";
    return WEXITSTATUS(std::system(line.c_str()));
  }
  std::map<std::string, std::string> ShopFiles() const {
    std::map<std::string, std::string> files = Snapshot(shop.folder());
    for (auto it = files.begin(); it != files.end();) {
      it = it->first.find('/') != std::string::npos ? files.erase(it) : std::next(it);
    }
    return files;
  }

  ClosingShop shop;
};

TEST_F(SharedPiecesTest, TheNewestRestoresOnItsOwnOnceTheOlderOnesAreDeleted) {
  const BackupResult first = Take(0);
  ASSERT_TRUE(first.taken) << first.problem;
  shop.AddCustomer("CLARK AMY", "10.00");
  const BackupResult second = Take(1);
  ASSERT_TRUE(second.taken) << second.problem;
  shop.AddCustomer("DAVIS ROB", "20.00");
  const BackupResult third = Take(2);
  ASSERT_TRUE(third.taken) << third.problem;
  const std::map<std::string, std::string> at_third = ShopFiles();
  EXPECT_EQ(Snapshot(third.path), at_third);

  // The unchanged files' pieces are the first backup's pack, linked, not stored again.
  struct stat info {};
  ASSERT_EQ(::stat((third.path + "/" + PackOf(first.path)).c_str(), &info), 0);
  EXPECT_EQ(info.st_nlink, 3u);
  EXPECT_LT(fs::file_size(third.path + "/" + PackOf(third.path)),
            fs::file_size(first.path + "/" + PackOf(first.path)));

  fs::remove_all(first.path);
  fs::remove_all(second.path);
  EXPECT_FALSE(store::HasErrors(CheckBackup(platform::RealFolders(), third.path)));
  EXPECT_EQ(Check(third.path), 0);
  shop.AddCustomer("EVANS KIM", "30.00");
  const RestoreResult restored =
      RestoreBackup(platform::RealFolders(), third.path, shop.folder(), {2024, 3, 16, 9, 0, 0});
  ASSERT_TRUE(restored.restored) << restored.problem;
  EXPECT_EQ(ShopFiles(), at_third);
}

TEST_F(SharedPiecesTest, ADamagedSharedPieceIsNamedByTheCheckOfEveryBackupHoldingIt) {
  const BackupResult first = Take(0);
  ASSERT_TRUE(first.taken) << first.problem;
  shop.AddCustomer("CLARK AMY", "10.00");
  const BackupResult second = Take(1);
  ASSERT_TRUE(second.taken) << second.problem;
  const std::string shared = first.path + "/" + PackOf(first.path);
  ASSERT_TRUE(fs::exists(second.path + "/" + PackOf(first.path)));
  // One byte of the shared pack changed: its pieces are deflated, so any change is damage.
  fs::permissions(shared, fs::perms::owner_write, fs::perm_options::add);
  {
    std::fstream pack(shared, std::ios::in | std::ios::out | std::ios::binary);
    pack.seekp(2);
    pack.put('\x55');
  }
  for (const std::string& backup : {first.path, second.path}) {
    const std::string found = store::FormatFindings(CheckBackup(platform::RealFolders(), backup));
    EXPECT_NE(found.find("is damaged in the pack " + PackOf(first.path)), std::string::npos)
        << found;
    EXPECT_EQ(Check(backup), 1) << backup;
  }
  const std::map<std::string, std::string> before = ShopFiles();
  const RestoreResult restored =
      RestoreBackup(platform::RealFolders(), second.path, shop.folder(), {2024, 3, 16, 9, 0, 0});
  EXPECT_FALSE(restored.restored);
  EXPECT_NE(restored.problem.find("is damaged"), std::string::npos) << restored.problem;
  EXPECT_EQ(ShopFiles(), before);
}

TEST_F(SharedPiecesTest, ABackupOfPlainCopiesStillRestores) {
  const std::map<std::string, std::string> files = ShopFiles();
  const std::string old = shop.folder() + "/backups/20240301-080000-day-start";
  fs::create_directories(old);
  for (const auto& [name, bytes] : files)
    std::ofstream(old + "/" + name, std::ios::binary) << bytes;
  EXPECT_EQ(Check(old), 0);
  shop.AddCustomer("CLARK AMY", "10.00");
  const RestoreResult restored =
      RestoreBackup(platform::RealFolders(), old, shop.folder(), {2024, 3, 16, 9, 0, 0});
  ASSERT_TRUE(restored.restored) << restored.problem;
  EXPECT_EQ(ShopFiles(), files);
  // And the next backup after it, with nothing to share, stores every piece.
  const BackupResult next = Take(3);
  ASSERT_TRUE(next.taken) << next.problem;
  EXPECT_EQ(Snapshot(next.path), files);
}

}  // namespace
}  // namespace qm::backup::testing
