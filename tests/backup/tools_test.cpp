// quillmark-backup and quillmark-restore as the shop's owner runs them: the standard options, a
// backup taken and put back, and the refusals (the shop in use, a damaged backup, a wrong command
// line) that write nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backup_shop.h"
#include "platform/shop_lock.h"

namespace qm::backup::testing {
namespace {

using closing::testing::ClosingShop;

// Status stays -1 unless the shell ended normally, so a run that was cut off cannot match an
// expected exit code of 0, 1, 2 or 4.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Each test starts from a shop that has been filled and run once. The tools' output is captured in
// a separate folder, so the out and err files never show up when snapshots of the shop's folder
// are compared.
class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillShop(shop);
    shop.Run();
  }
  // Runs the command line in the shop's folder.
  Ran Run(const std::string& tool, const std::string& args) {
    const std::string out = output.path() + "/out";
    const std::string err = output.path() + "/err";
    // The shell splits args into words, so ". other" arrives as two arguments and an empty string
    // as none; a path inside args needs its own quotes. The && keeps the tool from running in the
    // wrong folder if cd fails.
    const std::string line =
        "cd '" + shop.folder() + "' && '" + tool + "' " + args + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(line.c_str());
    Ran ran;
    // std::system returns an encoded wait status, which has to be unpacked before it can be
    // compared with an exit code.
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = Read(out);
    ran.err = Read(err);
    return ran;
  }
  // A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
  // comparison and not as an error here.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  ClosingShop shop;
  TemporaryFolder output;
};

TEST_F(ToolsTest, HelpVersionAndWrongLinesTouchNothing) {
  struct Case {
    const char* tool;
    const char* args;
    int status;
    const char* said;  // in the output or the errors
  };
  // Status 2 goes with a command line that is wrong in itself, and status 1 with a well-formed one
  // that cannot be carried out, such as a backup folder that does not exist.
  const Case cases[] = {
      {QMK_BACKUP_TOOL, "--help", 0, "usage: quillmark-backup"},
      {QMK_RESTORE_TOOL, "--help", 0, "usage: quillmark-restore"},
      {QMK_BACKUP_TOOL, "--version", 0, "quillmark-backup "},
      {QMK_BACKUP_TOOL, "--fast", 2, "--fast"},
      {QMK_BACKUP_TOOL, "--to", 2, "--to needs a value"},
      {QMK_BACKUP_TOOL, ". other", 2, "one shop folder only"},
      {QMK_RESTORE_TOOL, "", 2, "which backup?"},
      {QMK_RESTORE_TOOL, "--shop", 2, "--shop needs the shop's folder"},
      {QMK_RESTORE_TOOL, "backups/x --shop", 2, "--shop needs the shop's folder"},
      {QMK_RESTORE_TOOL, "no-such-backup", 1, "no-such-backup is not a folder"},
      {QMK_BACKUP_TOOL, "--to /nonexistent/place/backups", 1, "no backup was taken"},
  };
  const std::map<std::string, std::string> before = Snapshot(shop.folder());
  for (const Case& c : cases) {
    const Ran ran = Run(c.tool, c.args);
    EXPECT_EQ(ran.status, c.status) << c.args << "\n" << ran.err;
    // Both streams are searched together, so a case does not fix which of them carries the text.
    EXPECT_NE((ran.out + ran.err).find(c.said), std::string::npos) << c.args << "\n" << ran.err;
    EXPECT_EQ(Snapshot(shop.folder()), before) << c.args;
  }
}

TEST_F(ToolsTest, ABackupTakenAndPutBack) {
  Ran ran = Run(QMK_BACKUP_TOOL, "");
  ASSERT_EQ(ran.status, 0) << ran.err;
  // The first line printed is the backup's folder. It is relative to the shop's folder, where Run
  // starts the tool, so it is prefixed for Snapshot below but handed to the restore as it stands.
  const std::string backup = ran.out.substr(0, ran.out.find('\n'));
  EXPECT_NE(backup.find("./backups/"), std::string::npos) << backup;
  EXPECT_NE(backup.find("-by-hand"), std::string::npos) << backup;
  const std::map<std::string, std::string> backed_up = Snapshot(shop.folder() + "/" + backup);
  EXPECT_EQ(backed_up.count("QMKCNFG.DAT"), 1u);

  // Into another folder with --to and --shop, from elsewhere.
  ran = Run(QMK_BACKUP_TOOL, "--to '" + output.path() + "/kept' --shop '" + shop.folder() + "'");
  ASSERT_EQ(ran.status, 0) << ran.err;
  // Searching backwards from position 0 can match only at the start, so this checks that the path
  // begins with the --to folder.
  EXPECT_EQ(ran.out.rfind(output.path() + "/kept/", 0), 0u) << ran.out;

  // The shop changes; the restore puts the backup back and keeps the changed files aside.
  shop.Type("F6", "Y", "P", "D", "C");
  shop.Run();
  // Read before the restore overwrites it, to be compared with the copy that the restore sets
  // aside.
  const std::string cleared = Read(shop.folder() + "/QMKCNFG.DAT");
  ran = Run(QMK_RESTORE_TOOL, "'" + backup + "'");
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.out.find("is restored"), std::string::npos);
  EXPECT_EQ(Read(shop.folder() + "/QMKCNFG.DAT"), backed_up.at("QMKCNFG.DAT"));
  std::vector<std::string> aside;
  for (const std::string& name : Entries(shop.folder())) {
    if (name.rfind("replaced-", 0) == 0) aside.push_back(name);
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(Read(shop.folder() + "/" + aside[0] + "/QMKCNFG.DAT"), cleared);
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(ToolsTest, BothRefuseWhileTheShopIsInUseAndADamagedBackupIsRefused) {
  Ran ran = Run(QMK_BACKUP_TOOL, "");
  ASSERT_EQ(ran.status, 0) << ran.err;
  const std::string backup = ran.out.substr(0, ran.out.find('\n'));
  // Taken after the first backup, so that backup's own files are part of what must stay unchanged.
  const std::map<std::string, std::string> before = Snapshot(shop.folder());
  {
    // The test itself holds the lock while the tools run as separate processes. The lock must be
    // gone by the end of this block, or the damaged backup below would be refused with 4 instead
    // of 1.
    platform::ShopLock::Result held = platform::ShopLock::Acquire(shop.folder());
    ASSERT_EQ(held.outcome, platform::ShopLock::Outcome::kLocked);
    // Using c_str() gives both pairs the same type, which the braced list needs; backup outlives
    // the loop, so the pointer stays valid.
    for (const auto& [tool, args] :
         {std::pair{QMK_BACKUP_TOOL, ""}, std::pair{QMK_RESTORE_TOOL, backup.c_str()}}) {
      ran = Run(tool, args);
      EXPECT_EQ(ran.status, 4) << tool;
      EXPECT_NE(ran.err.find("nothing was done: end the program first."), std::string::npos)
          << ran.err;
      EXPECT_EQ(Snapshot(shop.folder()), before) << tool;
    }
  }
  std::filesystem::resize_file(shop.folder() + "/" + backup + "/QMKINVN1.KEY", 10);
  // Taken after the file is cut to 10 bytes, so the damage done by the test does not count as a
  // change made by the restore.
  const std::map<std::string, std::string> damaged = Snapshot(shop.folder());
  ran = Run(QMK_RESTORE_TOOL, backup);
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("is damaged; nothing was changed"), std::string::npos) << ran.err;
  EXPECT_EQ(Snapshot(shop.folder()), damaged);
}

TEST_F(ToolsTest, ABackupByHandGoesWhereTheShopsSettingsSay) {
  {
    // The inner block closes the stream, which puts the settings on file before the tool reads
    // them.
    std::ofstream conf(shop.folder() + "/quillmark.conf");
    conf << "backups = " << output.path() << "/stick\nbackups_keep = 1\n";
  }
  Ran ran = Run(QMK_BACKUP_TOOL, "");
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out.rfind(output.path() + "/stick/", 0), 0u) << ran.out;
  ran = Run(QMK_BACKUP_TOOL, "");
  ASSERT_EQ(ran.status, 0) << ran.err;
  // backups_keep = 1: only the newest is left.
  std::vector<std::string> kept;
  for (const std::string& name : Entries(output.path() + "/stick")) {
    if (name.find("-by-hand") != std::string::npos) kept.push_back(name);
  }
  EXPECT_EQ(kept.size(), 1u);

  // A setting the program would refuse stops the backup too, naming its line.
  {
    std::ofstream conf(shop.folder() + "/quillmark.conf");
    conf << "backups_keep = many\n";
  }
  ran = Run(QMK_BACKUP_TOOL, "");
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("quillmark.conf line 1"), std::string::npos) << ran.err;
}

}  // namespace
}  // namespace qm::backup::testing
