// The program's own backups through the headless shop: before F6 clears totals, before the
// utilities zero or correct them, and at the day's first start; a clearing undone by restoring
// the backup taken before it; a backup that fails asked about before the clearing.
#include "program_backups/program_backups.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "backup/backup.h"
#include "backup/restore.h"
#include "backup_shop.h"
#include "configuration/config_screen.h"
#include "records/config_record.h"
#include "records/text.h"

namespace qm::backup::testing {
namespace {

using closing::testing::ClosingShop;
using closing::testing::kBottomRow;

class ProgramBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillShop(shop);
    // One run first, without backups, so that the store's headers are as every run leaves them.
    shop.Run();
    shop.UseFolders(platform::RealFolders());
    before = Files();
  }
  std::string Backups() const { return shop.folder() + "/backups"; }
  std::vector<std::string> Taken() const { return Entries(Backups()); }
  // The shop's files but the store's log, whose header every run writes anew.
  std::map<std::string, std::string> Files(const std::string& folder = "") const {
    std::map<std::string, std::string> files = Snapshot(folder.empty() ? shop.folder() : folder);
    files.erase("QMKSTORE.LOG");
    return files;
  }

  ClosingShop shop;
  std::map<std::string, std::string> before;
};

TEST_F(ProgramBackupTest, AClearingUndoneByRestoringTheBackupTakenBeforeIt) {
  const records::ConfigRecord totals = shop.StoredConfig();
  shop.Type("F6", "Y", "P", "Y", "C", "C", "C");
  shop.Run();
  ASSERT_EQ(shop.StoredConfig().YearlyTotalSales, std::string(totals.YearlyTotalSales.size(), ' '));
  // One backup for the whole sequence, taken before the Daily totals went.
  ASSERT_EQ(Taken(), std::vector<std::string>{"20240315-103000-before-clearing"});
  const std::string backup = Backups() + "/" + Taken()[0];
  EXPECT_EQ(Snapshot(backup).at(records::kConfigFileName), before.at(records::kConfigFileName));

  // Into a fresh folder, and over the shop itself: the totals are back and the shop works.
  TemporaryFolder fresh;
  ASSERT_TRUE(RestoreBackup(platform::RealFolders(), backup, fresh.path(), {2024, 3, 15, 11, 0, 0})
                  .restored);
  const RestoreResult restored =
      RestoreBackup(platform::RealFolders(), backup, shop.folder(), {2024, 3, 15, 11, 0, 0});
  ASSERT_TRUE(restored.restored) << restored.problem;
  EXPECT_EQ(Snapshot(fresh.path()), Snapshot(backup));
  EXPECT_EQ(shop.StoredConfig().DailyTotalSales, totals.DailyTotalSales);
  EXPECT_EQ(shop.StoredConfig().YearlyTotalSales, totals.YearlyTotalSales);
  shop.Type("F6", "Y", "P", "D", "C");
  shop.Then([&] {
    EXPECT_EQ(shop.Field(configuration::DailyField(1)), std::string(9, ' ')) << shop.Screen();
  });
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().MonthlyTotalSales, totals.MonthlyTotalSales);
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(ProgramBackupTest, EachUtilityThatZeroesOrCorrectsTakesOneFirst) {
  struct Case {
    std::vector<std::string> keys;
    std::string taken;  // "" none
  };
  std::vector<std::string> corrections = {"F9", "2", "Enter"};
  for (int i = 0; i < 32; ++i) corrections.push_back("Enter");
  corrections.push_back("PgDn");
  const Case cases[] = {
      {{"F9", "4", "Enter"}, "20240315-103000-before-zeroing"},
      {{"F9", "5", "Enter"}, "20240315-103000-before-zeroing"},
      {{"F9", "6", "Enter"}, "20240315-103000-before-zeroing"},
      {{"F9", "7", "Enter"}, ""},
      {corrections, "20240315-103000-before-totals-edit"},
      {{"F9", "2", "Enter", "Esc"}, ""},  // the corrections not saved: nothing to keep
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Backups());
    before = Files();
    for (const std::string& key : c.keys) shop.Type(key);
    shop.Run();
    const std::vector<std::string> expected =
        c.taken.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.taken};
    EXPECT_EQ(Taken(), expected) << c.keys[1];
    if (!c.taken.empty()) {
      EXPECT_EQ(Files(Backups() + "/" + c.taken), before) << c.keys[1];
      ASSERT_TRUE(RestoreBackup(platform::RealFolders(), Backups() + "/" + c.taken, shop.folder(),
                                {2024, 3, 15, 11, 0, 0})
                      .restored);
      std::filesystem::remove_all(shop.folder() + "/replaced-20240315-110000");
    }
    EXPECT_EQ(shop.CheckFiles(), "");
  }
}

TEST_F(ProgramBackupTest, TheFirstStartOfEachDayTakesOne) {
  shop.activities().day_backup = program_backups::DayBackup;
  shop.Run();
  EXPECT_EQ(Taken(), std::vector<std::string>{"20240315-103000-day-start"});
  EXPECT_EQ(Files(Backups() + "/20240315-103000-day-start"), before);
  shop.clock().Set({2024, 3, 15, 17, 0, 0});
  shop.Run();  // the same day: none
  EXPECT_EQ(Taken().size(), 1u);
  shop.clock().Set({2024, 3, 16, 9, 0, 0});
  shop.Run();
  EXPECT_EQ(Taken(),
            (std::vector<std::string>{"20240315-103000-day-start", "20240316-090000-day-start"}));
}

TEST_F(ProgramBackupTest, AFailedBackupAtStartIsToldAndTheProgramGoesOn) {
  FullDiskFolders full;
  shop.UseFolders(full);
  shop.activities().day_backup = program_backups::DayBackup;
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow),
              records::FitText("Backup failed (disk full).  Press any key", 80));
  });
  shop.Type("Space");
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 2) << shop.Screen(); });  // the register
  shop.Run();
  EXPECT_FALSE(std::filesystem::exists(Backups()));
  EXPECT_EQ(Files(), before);
}

TEST_F(ProgramBackupTest, AFailedBackupIsAskedAboutAndOnlyYClears) {
  const std::string question = "Backup failed (disk full). Y goes on, any other key stops";
  struct Case {
    const char* answer;
    bool cleared;
  };
  for (const Case c : {Case{"N", false}, Case{"Esc", false}, Case{"y", true}}) {
    FullDiskFolders full;
    shop.UseFolders(full);
    shop.Type("F6", "Y", "P", "D", "C");
    shop.Then([&] {
      EXPECT_EQ(shop.Row(kBottomRow), records::FitText(std::string(11, ' ') + question, 80));
    });
    shop.Type(c.answer);
    shop.Run();
    EXPECT_EQ(shop.StoredConfig().DailyTotalSales == std::string(8, ' '), c.cleared) << c.answer;
    if (!c.cleared) {
      EXPECT_EQ(Files(), before) << c.answer;
      EXPECT_EQ(shop.Printed().find("Totals Cleared"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(Backups()));
  }
  EXPECT_EQ(shop.CheckFiles(), "");
}

}  // namespace
}  // namespace qm::backup::testing
