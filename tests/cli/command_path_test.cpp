// The command line and the shop's lock as every command reads and takes them.
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/shop_command.h"
#include "cli/take_shop_lock.h"
#include "gtest/gtest.h"

namespace qm::cli {
namespace {

// Reads argument lists the way a shop command does, and takes the shop's lock on a folder made for
// the test. ReadShopCommandLine answers nothing when the command may go on, or an exit status once
// it has written the reason to the error stream. TakeShopLock answers with the lock or with why it
// was refused, and TellShopRefused turns a refusal into a message and an exit status.
constexpr const char* kUsage = "usage: quillmark-try WHAT [--to FILE] [--shop FOLDER | FOLDER]\n";

class CommandPathTest : public ::testing::Test {
 protected:
  // mkdtemp writes the folder's unique name over the X's in place, so it needs a writable string.
  // The folder "other" must exist because the reader refuses a shop folder that does not.
  CommandPathTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-cli-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directory(folder_ + "/other");
  }
  ~CommandPathTest() override { std::filesystem::remove_all(folder_); }

  // Reads `args` as a command taking one word, --to FILE and --dry-run.
  std::optional<int> Read(std::vector<std::string> args, CommandLine* line, std::string* said) {
    std::ostringstream err;
    // With one word allowed, a second bare argument is taken as the shop's folder: in "sales
    // other" the word is "sales" and the shop is "other".
    const std::optional<int> ended = ReadShopCommandLine(
        args, "quillmark-try", kUsage, {.flags = {"--dry-run"}, .with_value = {"--to"}, .words = 1},
        line, err);
    *said = err.str();
    return ended;
  }

  std::string folder_;
};

TEST_F(CommandPathTest, ReadsWordsOptionsAndTheShopFolderInEveryForm) {
  const std::string other = folder_ + "/other";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> words;
    std::string to;  // "" for none
    bool dry_run;
    std::string shop;
  };
  // An option that needs a value takes the next argument whatever it looks like, so "--to
  // --dry-run" sets the value and leaves the flag off. A lone "-" counts as a word.
  const Case cases[] = {
      {{}, {}, "", false, "."},
      {{"sales"}, {"sales"}, "", false, "."},
      {{"sales", other}, {"sales"}, "", false, other},
      {{"--shop", other, "sales"}, {"sales"}, "", false, other},
      {{"sales", "--shop=" + other, "--dry-run"}, {"sales"}, "", true, other},
      {{"--to", "a.csv", "sales"}, {"sales"}, "a.csv", false, "."},
      {{"--to=-x", "sales"}, {"sales"}, "-x", false, "."},
      {{"--to", "--dry-run", "sales"}, {"sales"}, "--dry-run", false, "."},
      // After "--" only words and the folder.
      {{"--", "--dry-run", other}, {"--dry-run"}, "", false, other},
      {{"-", other}, {"-"}, "", false, other},
  };
  for (const Case& each : cases) {
    CommandLine line;
    std::string said;
    EXPECT_EQ(Read(each.args, &line, &said), std::nullopt) << said;
    EXPECT_EQ(said, "");
    EXPECT_EQ(line.words, each.words);
    EXPECT_EQ(line.Value("--to") ? *line.Value("--to") : "", each.to);
    EXPECT_EQ(line.Has("--dry-run"), each.dry_run);
    EXPECT_EQ(line.shop.path, each.shop);
    // No case names "." itself, so here that path means the default was used and no folder was
    // given.
    EXPECT_EQ(line.shop.named, each.shop != ".");
  }
}

TEST_F(CommandPathTest, AWrongLineIsToldWithTheSynopsisAndAnswersTheUsageStatus) {
  const std::string other = folder_ + "/other";
  const std::string missing = folder_ + "/missing";
  // Spelled out in full, so that the expected text also pins the line about --help that the reader
  // adds after the usage text.
  const std::string synopsis =
      "usage: quillmark-try WHAT [--to FILE] [--shop FOLDER | FOLDER]\n"
      "Try 'quillmark-try --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  // A flag given a value is an unknown option, and a second folder is refused even when it is the
  // same one. A folder that does not exist is told without the synopsis, though the status is
  // still the usage one; the last case uses the usage text itself as such a folder name.
  const Case cases[] = {
      {{"--fast"}, "quillmark-try: unknown option '--fast'\n" + synopsis},
      {{"--dry-run=yes"}, "quillmark-try: unknown option '--dry-run=yes'\n" + synopsis},
      {{"sales", "--to"}, "quillmark-try: --to needs a value\n" + synopsis},
      {{"--shop"}, "quillmark-try: --shop needs the shop's folder after it\n" + synopsis},
      {{"--shop="}, "quillmark-try: the shop's folder is empty\n" + synopsis},
      {{"sales", other, "."},
       "quillmark-try: one shop folder only: '" + other + "' and '.'\n" + synopsis},
      {{"--shop", other, "--shop", other},
       "quillmark-try: one shop folder only: '" + other + "' and '" + other + "'\n" + synopsis},
      {{"sales", missing},
       "quillmark-try: " + missing + ": there is no such folder; nothing was done.\n"},
      {{"sales", "--shop", kUsage},
       "quillmark-try: " + std::string(kUsage) + ": there is no such folder; nothing was done.\n"},
  };
  for (const Case& each : cases) {
    CommandLine line;
    std::string said;
    EXPECT_EQ(Read(each.args, &line, &said), kExitUsage) << each.said;
    EXPECT_EQ(said, each.said);
  }
  // Reading a line that names a missing folder must not create it.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(CommandPathTest, TheLockIsTheCommandsUntilItGoesAndSaysWhoHasIt) {
  ShopLockAnswer first = TakeShopLock(folder_);
  ASSERT_EQ(first.access, ShopAccess::kLocked);
  {
    // Both locks are asked for by the same process, so the lock has to refuse a second taker even
    // there.
    const ShopLockAnswer second = TakeShopLock(folder_);
    ASSERT_EQ(second.access, ShopAccess::kInUse);
    EXPECT_NE(second.in_use.find("are in use by another copy of the program"), std::string::npos)
        << second.in_use;
    EXPECT_EQ(second.holder_command, "");  // the test is none of the shop's commands
    std::ostringstream err;
    EXPECT_EQ(TellShopRefused("quillmark-try", folder_, second, err), kExitShopInUse);
    EXPECT_EQ(err.str(),
              second.in_use + "\nquillmark-try: nothing was done: end the program first.\n");
  }
  // Letting go of the first lock is enough for the next taker to get it; the refused answer held
  // nothing.
  first.lock.reset();
  EXPECT_EQ(TakeShopLock(folder_).access, ShopAccess::kLocked);
}

// The same missing folder is a usage error when read from the command line, but a plain failure
// when the lock is asked for directly. The system's reason travels in the answer and ends the
// message, and the attempt does not create the folder.
TEST_F(CommandPathTest, AFolderThatCannotBeOpenedIsAFailure) {
  const std::string missing = folder_ + "/missing";
  const ShopLockAnswer answer = TakeShopLock(missing);
  ASSERT_EQ(answer.access, ShopAccess::kCannotOpen);
  std::ostringstream err;
  EXPECT_EQ(TellShopRefused("quillmark-try", missing, answer, err), kExitFailed);
  EXPECT_EQ(err.str(),
            "quillmark-try: " + missing + ": cannot open the folder: " + answer.error + "\n");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace qm::cli
