// The backup library: a whole, checked copy under a name of its own, pruning to the number kept,
// failures that leave nothing behind, and the restore that moves the present files aside.
#include "backup/backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backup/backup_files.h"
#include "backup/restore.h"
#include "backup_shop.h"
#include "check/shop_check.h"
#include "journal/sales_journal.h"
#include "platform/file_system.h"

namespace qm::backup::testing {
namespace {

using closing::testing::ClosingShop;

// The clock is fixed, so names can be spelled out in full (20240315-103000-...) and repeated
// backups collide within one second.
const platform::DateTime kMoment{2024, 3, 15, 10, 30, 0};

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override { FillShop(shop); }
  // By default a backup goes through the real folders with default options; tests of failures pass
  // their own folders. The backups land inside the shop's folder, so a later Snapshot of the shop
  // includes them.
  BackupResult Take(const BackupOptions& options = {}, Reason reason = Reason::kByHand,
                    platform::Folders& folders = platform::RealFolders()) {
    return TakeBackup(folders, shop.folder(), shop.files(), options, reason, kMoment);
  }
  std::string Backups() const { return shop.folder() + "/backups"; }

  ClosingShop shop;
};

TEST_F(BackupTest, ABackupIsEveryFileOfTheShopUnderItsOwnNameAndChecksClean) {
  // FillShop stores neither a journal nor settings, so both are added here to be covered by the
  // backup.
  shop.WriteFile("QMKSALES.DAT", journal::JournalHeader());
  shop.WriteFile("quillmark.conf", "keep = 10\n");
  // Read before the backup is taken, because afterwards the shop's folder also contains backups/.
  const std::map<std::string, std::string> before = Snapshot(shop.folder());
  const BackupResult result = Take();
  ASSERT_TRUE(result.taken) << result.problem;
  EXPECT_EQ(result.path, Backups() + "/20240315-103000-by-hand");
  EXPECT_EQ(Entries(Backups()), std::vector<std::string>{"20240315-103000-by-hand"});
  // Byte for byte what the shop holds, and nothing of the shop changed.
  std::map<std::string, std::string> expected;
  for (const auto& [name, bytes] : before) expected[name] = bytes;
  EXPECT_EQ(Snapshot(result.path), expected);
  // Two maps that both lacked these files would still compare equal, so their presence is checked
  // separately.
  EXPECT_TRUE(expected.count("QMKSALES.DAT") && expected.count("quillmark.conf"));
  // Beside the shop's files, the backup's list and its pack.
  EXPECT_EQ(Snapshot(shop.folder()).size(), before.size() + 2);
  // Comparing the described findings rather than their number makes a failure print what the check
  // found.
  EXPECT_EQ(check::DescribeFindings(CheckBackup(platform::RealFolders(), result.path)),
            check::DescribeFindings({}));
}

// The first backup of a second has no number and the next ones get -2, -3 and so on. With keep 2
// and four taken, the names run from by-hand to by-hand-4, and pruning leaves -3 and -4.
TEST_F(BackupTest, BackupsOfOneSecondAreNumberedAndTheNewestKeptAreKept) {
  struct Case {
    int keep;
    int taken;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {3, 2, {"20240315-103000-by-hand", "20240315-103000-by-hand-2"}},
      {2, 4, {"20240315-103000-by-hand-3", "20240315-103000-by-hand-4"}},
      {0, 2, {"20240315-103000-by-hand-2"}},  // never fewer than the one just taken
  };
  for (const Case& c : cases) {
    // The cases share one shop, so the old backups must go first or the numbering would carry on
    // from the previous case.
    std::filesystem::remove_all(Backups());
    // A folder that is not a backup is never removed.
    std::filesystem::create_directories(Backups() + "/keep-me");
    for (int i = 0; i < c.taken; ++i) ASSERT_TRUE(Take({"", c.keep}).taken);
    std::vector<std::string> left = c.left;
    // The foreign folder does not count towards the number kept: with keep 2, two backups remain
    // beside it.
    left.push_back("keep-me");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Entries(Backups()), left) << "keep " << c.keep;
  }
}

TEST_F(BackupTest, OnlyTheNamesThisCodeMakesAreBackups) {
  const std::pair<const char*, bool> cases[] = {
      {"20240315-103000-by-hand", true},
      {"20240315-103000-day-start", true},
      {"20240315-103000-before-clearing-12", true},
      {"20240315-103000-before-zeroing", true},
      {"20240315-103000", false},
      {"20240315-103000-holiday", false},
      {"2024031-1030000-by-hand", false},
      {"20240315-103000-by-hand-", false},
      {"20240315-103000-by-hand-x", false},
      {".partial-20240315-103000-by-hand", false},
  };
  // The shape is checked by position, not just by length: 2024031-1030000 has 15 characters like
  // 20240315-103000, but its dash is eighth instead of ninth. After the reason, either nothing may
  // follow or a dash with digits, so a bare trailing dash fails.
  for (const auto& [name, is_backup] : cases) EXPECT_EQ(IsBackupName(name), is_backup) << name;
}

TEST_F(BackupTest, AFullDiskOrAMissingFolderLeavesNothingBehindAndSaysWhy) {
  FullDiskFolders full;
  BackupResult result = Take({}, Reason::kByHand, full);
  EXPECT_FALSE(result.taken);
  EXPECT_EQ(result.short_problem, "disk full");
  EXPECT_NE(result.problem.find("the disk is full"), std::string::npos) << result.problem;
  EXPECT_FALSE(std::filesystem::exists(Backups()));  // not even the folder it made

  // A backups folder already there keeps what it held, and gets no half backup.
  ASSERT_TRUE(Take().taken);
  // The moment and reason are those of the backup just taken, so this also shows that a failed
  // attempt leaves the earlier one alone. Entries lists dot names too, so a leftover .partial-
  // folder would show.
  result = Take({}, Reason::kByHand, full);
  EXPECT_FALSE(result.taken);
  EXPECT_EQ(Entries(Backups()), std::vector<std::string>{"20240315-103000-by-hand"});

  // The parents of the named folder do not exist, and the backup reports that instead of creating
  // the whole path.
  result = Take({shop.folder() + "/no/such/folder", 60});
  EXPECT_FALSE(result.taken);
  EXPECT_EQ(result.short_problem, "folder missing");
  EXPECT_NE(result.problem.find("cannot make the backups folder"), std::string::npos);
}

TEST_F(BackupTest, ADamagedShopGivesNoBackup) {
  // The shortened file can still be read and copied; it is the check of the finished copy that
  // turns the backup down.
  shop.WriteFile("QMKINVN.DAT", shop.FileBytes("QMKINVN.DAT").substr(0, 300));
  const BackupResult result = Take();
  EXPECT_FALSE(result.taken);
  EXPECT_EQ(result.short_problem, "copy damaged");
  EXPECT_NE(result.problem.find("QMKINVN.DAT"), std::string::npos) << result.problem;
  // Entries gives an empty list for a missing folder as well as for an empty one, so either
  // outcome passes.
  EXPECT_EQ(Entries(Backups()), std::vector<std::string>{});
}

TEST_F(BackupTest, ARestoreMovesThePresentFilesAsideAndPutsTheBackupBack) {
  const BackupResult taken = Take();
  ASSERT_TRUE(taken.taken);
  const std::map<std::string, std::string> backed_up = Snapshot(taken.path);
  // Into a fresh folder: the shop is the backup's.
  TemporaryFolder fresh;
  RestoreResult restored =
      RestoreBackup(platform::RealFolders(), taken.path, fresh.path(), kMoment);
  ASSERT_TRUE(restored.restored) << restored.problem;
  EXPECT_EQ(restored.replaced, "");
  EXPECT_EQ(Snapshot(fresh.path()), backed_up);

  // Over a shop that has changed since: its files are kept aside, whole.
  shop.WriteFile("QMKRCPT.DAT", "");
  const std::map<std::string, std::string> changed = Snapshot(fresh.path());
  shop.WriteFile("QMKSALES.DAT", "sold since");
  // copy_file throws when the target exists. It does not here, because the backup was taken before
  // the shop had a sales journal.
  std::filesystem::copy_file(shop.folder() + "/QMKSALES.DAT", fresh.path() + "/QMKSALES.DAT");
  restored = RestoreBackup(platform::RealFolders(), taken.path, fresh.path(), kMoment);
  ASSERT_TRUE(restored.restored) << restored.problem;
  EXPECT_EQ(restored.replaced, fresh.path() + "/replaced-20240315-103000");
  // What was moved aside must be the first restore's files plus the journal added since.
  std::map<std::string, std::string> aside = changed;
  aside["QMKSALES.DAT"] = "sold since";
  EXPECT_EQ(Snapshot(restored.replaced), aside);
  // A file that the backup does not hold must not stay among the restored ones, where it would mix
  // two states of the shop.
  EXPECT_FALSE(std::filesystem::exists(fresh.path() + "/QMKSALES.DAT"));
  EXPECT_EQ(check::CheckShop(*platform::MakePosixFileSystem(fresh.path())).size(), 0u);
}

TEST_F(BackupTest, ADamagedBackupIsRefusedAndTheShopKeepsItsFiles) {
  const BackupResult taken = Take();
  ASSERT_TRUE(taken.taken);
  // The pack is named after its backup folder: cutting the backups path and one slash off
  // taken.path leaves 20240315-103000-by-hand, and .QMP is added.
  std::filesystem::resize_file(taken.path + "/" + taken.path.substr(Backups().size() + 1) + ".QMP",
                               100);
  // Taken after the pack is cut, since the damaged backup itself lies under the shop's folder and
  // belongs to the comparison.
  const std::map<std::string, std::string> before = Snapshot(shop.folder());
  const RestoreResult restored =
      RestoreBackup(platform::RealFolders(), taken.path, shop.folder(), kMoment);
  EXPECT_FALSE(restored.restored);
  EXPECT_NE(restored.problem.find("is damaged; nothing was changed"), std::string::npos);
  EXPECT_EQ(Snapshot(shop.folder()), before);
}

TEST_F(BackupTest, ARestoreThatCannotCopyPutsTheShopBackAsItWas) {
  const BackupResult taken = Take();
  ASSERT_TRUE(taken.taken);
  std::filesystem::remove_all(Backups() + "/../backups-copy");
  // The backup is moved out of backups/ so that folder can be deleted. The restore still reads it
  // under the new name, as the failure expected below is the full disk, not an unreadable backup.
  std::filesystem::rename(taken.path, shop.folder() + "/saved");
  std::filesystem::remove_all(Backups());
  const std::map<std::string, std::string> before = Snapshot(shop.folder());
  // Only files made through Files find the disk full; Rename is inherited unchanged, so the
  // present files can be moved aside and back while the copying fails.
  FullDiskFolders full;
  const RestoreResult restored =
      RestoreBackup(full, shop.folder() + "/saved", shop.folder(), kMoment);
  EXPECT_FALSE(restored.restored);
  EXPECT_NE(restored.problem.find("the disk is full; nothing was changed"), std::string::npos)
      << restored.problem;
  EXPECT_EQ(Snapshot(shop.folder()), before);
}

// The full disk of FullDiskFolders, and moving a file back out of replaced-... fails too.
class NoWayBackFolders : public FullDiskFolders {
 public:
  platform::IoStatus Rename(const std::string& from, const std::string& to) override {
    // The test looks at the source path only. Moving QMKCNFG.DAT into replaced-... has that name
    // in the target and goes through; moving it out again has it in the source and fails, which
    // strands the files there.
    if (from.find("/replaced-") != std::string::npos) return platform::IoStatus::kError;
    return FullDiskFolders::Rename(from, to);
  }
};

TEST_F(BackupTest, ARestoreThatCannotPutTheFilesBackSaysWhereTheyAre) {
  const BackupResult taken = Take();
  ASSERT_TRUE(taken.taken);
  std::filesystem::rename(taken.path, shop.folder() + "/saved");
  std::filesystem::remove_all(Backups());
  NoWayBackFolders folders;
  const RestoreResult restored =
      RestoreBackup(folders, shop.folder() + "/saved", shop.folder(), kMoment);
  EXPECT_FALSE(restored.restored);
  // The usual reassurance would be false here, so the message must not contain it.
  EXPECT_EQ(restored.problem.find("nothing was changed"), std::string::npos) << restored.problem;
  EXPECT_NE(restored.problem.find("could not all be put back: they are in " + shop.folder() +
                                  "/replaced-"),
            std::string::npos)
      << restored.problem;
  // Nothing is lost: the earlier files are where the message says.
  bool kept = false;
  for (const std::string& name : Entries(shop.folder())) {
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
    // The folder is looked up this way rather than by its full name.
    if (name.rfind("replaced-", 0) == 0) {
      kept = std::filesystem::exists(shop.folder() + "/" + name + "/QMKCNFG.DAT");
    }
  }
  EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace qm::backup::testing
