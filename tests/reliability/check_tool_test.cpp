// quillmark-check: the shop folder's check (CheckShop) and the command itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "check/shop_check.h"
#include "headless_program.h"
#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "platform/shop_lock.h"
#include "process.h"
#include "scripted_day.h"

namespace qm::reliability {
namespace {

// A shop after the scripted day, in files of its own folder.
class CheckToolTest : public ::testing::Test {
 protected:
  // Works the scripted day in this process, before any test body runs. The file system and program
  // objects are local, so both are gone by the time a test starts the command on the folder.
  CheckToolTest() {
    std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder_);
    WriteSetUpConfig(*files);
    HeadlessProgram program(*files);
    program.clock().Set(DayDate());
    program.Run(DayKeys());
  }
  ~CheckToolTest() override { RemoveFolder(folder_); }

  // Puts the tool's path in front of the arguments and runs it with the shop's folder as working
  // directory, so an empty list checks this shop without naming it. The result is the exit status:
  // in these tests 0 for sound, 1 for errors found, 2 when nothing could be checked.
  int Check(std::vector<std::string> args, std::string* output) {
    args.insert(args.begin(), QMK_CHECK_TOOL);
    return RunCommand(folder_, args, output);
  }
  // Changes one byte of a file of the shop.
  void Poke(const std::string& name, long offset, char byte) {
    // Opening for both reading and writing keeps the existing bytes; for writing alone the stream
    // would cut the file to nothing. An offset equal to the file's length makes it one byte
    // longer.
    std::fstream file(folder_ + "/" + name, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.put(byte);
  }

  // Initialised before the constructor's body runs, which already needs the folder.
  std::string folder_ = MakeFolder();
};

TEST_F(CheckToolTest, ASoundShopExitsZeroAndSaysSo) {
  std::string output;
  EXPECT_EQ(Check({}, &output), 0);
  EXPECT_EQ(output, "The shop's files are sound.\n");
  // The same string still holds the sentence from the run before, so the comparison with "" also
  // needs RunCommand to replace what it is given.
  EXPECT_EQ(Check({"--quiet"}, &output), 0);
  EXPECT_EQ(output, "");
  EXPECT_EQ(RunCommand("/", {QMK_CHECK_TOOL, folder_}, &output), 0) << output;
}

TEST_F(CheckToolTest, TheShopsFolderIsNamedEveryWayFromAnywhere) {
  // Each line starts from "/", so the folder can come from the arguments alone. They cover the
  // option with a separate value, with "=", a bare folder after "--", and an option following the
  // folder.
  const std::vector<std::vector<std::string>> command_lines = {
      {QMK_CHECK_TOOL, "--shop", folder_},
      {QMK_CHECK_TOOL, "--shop=" + folder_},
      {QMK_CHECK_TOOL, "--quiet", "--", folder_},
      {QMK_CHECK_TOOL, folder_, "-q"}};
  for (const std::vector<std::string>& argv : command_lines) {
    std::string output;
    EXPECT_EQ(RunCommand("/", argv, &output), 0) << argv[1] << ": " << output;
  }
  // A damaged shop is found the same way, so the folder named is the one checked.
  std::remove((folder_ + "/QMKCUST.KEY").c_str());
  EXPECT_EQ(RunCommand("/", {QMK_CHECK_TOOL, "--quiet", "--shop", folder_}), 1);
}

TEST_F(CheckToolTest, AKeyThatDisagreesWithItsRecordIsAnError) {
  // The first byte of record 1's title: its name key no longer matches.
  Poke("QMKINVN.DAT", 32 + 10, 'Z');
  std::string output;
  EXPECT_EQ(Check({}, &output), 1);
  // The changed byte is in the data file, but the finding names the key file whose stored key no
  // longer fits the record.
  EXPECT_NE(output.find("error: QMKINVN2.KEY: the key of record 1 differs"), std::string::npos)
      << output;
  EXPECT_NE(output.find("The shop's files are damaged."), std::string::npos);
  EXPECT_EQ(Check({"--quiet"}, &output), 1);
  EXPECT_EQ(output, "");
}

TEST_F(CheckToolTest, AConfigurationFileOfTheWrongSizeIsAnError) {
  // Offsets count from 0, so writing at 417 adds a byte after a record of 417 and the length
  // becomes 418.
  Poke("QMKCNFG.DAT", 417, 'x');
  std::string output;
  EXPECT_EQ(Check({}, &output), 1);
  EXPECT_NE(output.find("error: QMKCNFG.DAT: is 418 bytes long, not one record of 417 bytes"),
            std::string::npos)
      << output;
}

TEST_F(CheckToolTest, TheSettingsFileIsReadAsTheProgramsStartReadsIt) {
  // Closes the output of each refused setting: the exit status is 1 although the shop's records
  // are sound.
  const std::string kNotStarting =
      "The shop's files are sound, but the program does not start until the setting named is "
      "mended in quillmark.conf.\n";
  struct Case {
    const char* text;
    int status;
    std::string output;
  };
  const Case cases[] = {
      {"# the shop's own\nprinter = |lp -o raw\nprint_format = text\nitem_limit = 5000\n", 0,
       "The shop's files are sound.\n"},
      {"", 0, "The shop's files are sound.\n"},
      {"printr = |lp\n", 1,
       "error: quillmark.conf: line 1: unknown setting \"printr\": the program will not start\n" +
           kNotStarting},
      {"# limits\n\nitem_limit = 0\n", 1,
       "error: quillmark.conf: line 3: item_limit: \"0\" is not a whole number from 1 to 262140: "
       "the program will not start\n" +
           kNotStarting},
      {"print_format = pdf\r\n", 1,
       "error: quillmark.conf: line 1: print_format: \"pdf\" is neither raw nor text: the "
       "program will not start\n" +
           kNotStarting},
      {"backups_keep = 3\nbackups_keep = 4\n", 1,
       "error: quillmark.conf: line 2: backups_keep is set already on line 1: the program will "
       "not start\n" +
           kNotStarting},
      {"clock_offset 60\n", 1,
       "error: quillmark.conf: line 1: \"clock_offset 60\" is not of the form name = value: the "
       "program will not start\n" +
           kNotStarting},
  };
  // The environment belongs to whoever starts the program, not to the shop: not read.
  ASSERT_EQ(setenv("QMK_ITEM_LIMIT", "0", 1), 0);
  // Every case runs with QMK_ITEM_LIMIT=0 inherited by the command. As a setting, 0 is refused, so
  // the cases expecting status 0 would fail if the variable were read.
  for (const Case& c : cases) {
    // The stream below is a temporary that closes at the end of its statement, so the text is on
    // disk before the command starts. Opening it truncates the file, and nothing of the previous
    // case remains.
    SCOPED_TRACE(c.text);
    { std::ofstream(folder_ + "/quillmark.conf", std::ios::binary) << c.text; }
    std::string output;
    EXPECT_EQ(Check({}, &output), c.status);
    EXPECT_EQ(output, c.output);
  }
  // Later tests in this process, and the commands they start, would otherwise inherit the
  // variable.
  unsetenv("QMK_ITEM_LIMIT");
  // The check of a backup's copy leaves the settings out: a slip there never stops a backup.
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder_);
  // The last case's faulty "clock_offset 60" line is still in the folder: the default call finds
  // no error there, while kRead reports it.
  EXPECT_FALSE(store::HasErrors(check::CheckShop(*files)));
  EXPECT_TRUE(store::HasErrors(check::CheckShop(*files, check::SettingsCheck::kRead)));
  // Beside damage, the damage is what the closing words tell.
  Poke("QMKCNFG.DAT", 417, 'x');
  std::string output;
  EXPECT_EQ(Check({}, &output), 1);
  EXPECT_NE(output.find("The shop's files are damaged."), std::string::npos) << output;
}

TEST_F(CheckToolTest, AHeaderThatLagsIsOnlyAWarning) {
  // The live count of the inventory's header one too low, as an end before a flush leaves it.
  Poke("QMKINVN.DAT", 3, 6);
  // With 6 in that byte the header reads as 6 live records against 7 in the file. A warning alone
  // leaves the exit status at 0.
  std::string output;
  EXPECT_EQ(Check({}, &output), 0);
  EXPECT_NE(output.find("warning: QMKINVN.DAT: header counts 6 live records, the file 7"),
            std::string::npos)
      << output;
}

TEST_F(CheckToolTest, AFolderInUseIsCheckedThroughAViewButNotRepairedAndAnEmptyOneIsNotSound) {
  std::string output;
  {
    // Held by a process that is none of the shop's commands: the program, as the tools see it.
    platform::ShopLock::Result held = platform::ShopLock::Acquire(folder_);
    ASSERT_EQ(held.outcome, platform::ShopLock::Outcome::kLocked);
    EXPECT_EQ(Check({"--repair"}, &output), 2);
    EXPECT_NE(output.find("Nothing was checked"), std::string::npos) << output;
    EXPECT_EQ(Check({}, &output), 0);
    EXPECT_NE(output.find("The program runs on the shop"), std::string::npos) << output;
    EXPECT_NE(output.find("The shop's files are sound"), std::string::npos) << output;
  }
  const std::string empty = MakeFolder();
  EXPECT_EQ(RunCommand(empty, {QMK_CHECK_TOOL}, &output), 1);
  EXPECT_NE(output.find("error: QMKCUST.DAT: is missing"), std::string::npos) << output;
  RemoveFolder(empty);
  EXPECT_EQ(Check({"--no-such-option"}, &output), 2);
}

// Calls the check directly on files in memory. A start without keys leaves an empty configuration
// and no records beside it, which gives a finding but no error.
TEST(CheckShop, AShopNeverSetUpIsSoundWithAWarning) {
  platform::MemoryFileSystem files;
  HeadlessProgram program(files);
  program.Run({});
  const std::vector<store::Finding> findings = check::CheckShop(files);
  EXPECT_FALSE(store::HasErrors(findings));
  EXPECT_EQ(store::FormatFindings(findings),
            "warning: QMKCNFG.DAT: is empty: the business was never set up\n");
}

}  // namespace
}  // namespace qm::reliability
