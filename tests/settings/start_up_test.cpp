// The settings at start-up: a refused quillmark.conf stops the real program touching nothing,
// the limits and the printer format reach the program, and F7's offset comes back after a
// restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/faulty_file_system.h"
#include "platform/keys.h"
#include "process.h"
#include "shell/run.h"
#include "shop.h"

namespace qm::settings {
namespace {

using harness::Shop;

TEST(SettingsAtStart, TheProgramRefusesABadFileByItsLineAndTouchesNothing) {
  const std::string folder = reliability::MakeFolder();
  const std::string text = "# Quill Books\nitem_limit = lots\n";
  FILE* out = std::fopen((folder + "/quillmark.conf").c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fputs(text.c_str(), out);
  std::fclose(out);

  std::string output;
  EXPECT_EQ(reliability::RunCommand(folder, {QMK_PROGRAM}, &output), 6);
  EXPECT_NE(output.find("quillmark: quillmark.conf line 2: item_limit: \"lots\" is not a whole "
                        "number from 1 to 262140"),
            std::string::npos)
      << output;
  // The folder must still hold this one file. An accepted start creates the store's files beside
  // it, so the settings have to be judged before any of those is made.
  EXPECT_EQ(reliability::FilesIn(folder), std::vector<std::string>{"quillmark.conf"});
  reliability::RemoveFolder(folder);
}

TEST(SettingsAtStart, TheHarnessStartIsRefusedTooWithTheFileUnchanged) {
  Shop shop;
  shop.WriteFile("quillmark.conf", "printer = x\ncolour = red\n");
  EXPECT_EQ(shop.Run(), shell::kExitFilesRefused);
  EXPECT_EQ(shop.FileBytes("quillmark.conf"), "printer = x\ncolour = red\n");
}

TEST(SettingsAtStart, TheFilesSettingsReachTheProgram) {
  Shop shop;
  // Four different values, so that a setting landing in another one's field cannot pass.
  shop.WriteFile("quillmark.conf",
                 "item_limit = 12\ncustomer_limit = 34\nbackups = b\nbackups_keep = 5\n");
  shop.Run();
  EXPECT_EQ(shop.program().settings.item_limit, 12);
  EXPECT_EQ(shop.program().settings.customer_limit, 34);
  EXPECT_EQ(shop.program().settings.backups, "b");
  EXPECT_EQ(shop.program().settings.backups_keep, 5);
}

constexpr int kRegisterDateField = 96;

TEST(SettingsAtStart, TheDateSetWithF7ComesBackAfterARestart) {
  Shop shop;
  shop.WriteFile("quillmark.conf", "# the front desk\nprinter = |lp\n");
  // Taken before F7 moves the clock, because the offset expected below is the typed time less this
  // one.
  const platform::DateTime host = shop.clock().Now();  // 03-15-2024 10:30
  shop.Type("F7", "12/21/90", "Enter", "9:30", "Enter");
  shop.Then([&] { EXPECT_EQ(shop.Field(kRegisterDateField), "12-21-1990"); });
  shop.Run();
  // From 03-15-2024 10:30 back to 12-21-1990 9:30 is 12138 days and one hour, so the line written
  // is clock_offset = -1048726800.
  const int64_t offset =
      platform::ToCivilSeconds({1990, 12, 21, 9, 30, 0}) - platform::ToCivilSeconds(host);
  // The rewrite keeps the comment and the printer line byte for byte and adds the offset after
  // them.
  EXPECT_EQ(shop.FileBytes("quillmark.conf"),
            "# the front desk\nprinter = |lp\nclock_offset = " + std::to_string(offset) + "\n");

  // A new process starts on the host's clock; the start moves it by the kept offset.
  shop.clock().SetOffsetSeconds(0);
  ASSERT_EQ(platform::DateText(shop.clock().Now()), "03-15-2024");
  shop.Then([&] { EXPECT_EQ(shop.Field(kRegisterDateField), "12-21-1990"); });
  shop.Run();
  EXPECT_EQ(platform::TimeText(shop.clock().Now()), "09:30:00");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST(SettingsAtStart, AnOffsetThatCannotBeWrittenIsToldAndKeptForTheRun) {
  Shop shop;
  doubles::FaultyFileSystem faulty(shop.files());
  shop.UseFiles(faulty);
  shop.Type("F7");
  // Armed only once F7 has been taken, so that the failure meets the open made to write the offset
  // and not one of the opens at start-up.
  shop.Then([&] { faulty.FailNextOpen(platform::IoStatus::kDenied); });
  shop.Type("12/21/90", "Enter");
  shop.Then([&] {
    const std::string told =
        "Date/time NOT saved in quillmark.conf: kept for this run only...Press Any Key";
    EXPECT_EQ(shop.Row(24).substr(0, told.size()), told);
  });
  shop.Type("Space");
  // The failed write does not undo the date: the clock stays moved for this run.
  shop.Then([&] {
    EXPECT_EQ(shop.Field(18), "Enter DATE MM-DD-YY >");  // the page is back as it was
    EXPECT_EQ(platform::DateText(shop.clock().Now()), "12-21-1990");
  });
  // Counted before the run, so the difference is the one beep that goes with the message.
  const int bells = shop.Bells();
  shop.Run();
  EXPECT_EQ(shop.Bells(), bells + 1);
  EXPECT_FALSE(shop.FileExists("quillmark.conf"));
}

}  // namespace
}  // namespace qm::settings
