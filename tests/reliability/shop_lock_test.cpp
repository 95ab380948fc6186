// One program per shop folder: the lock itself, and the real program refusing a folder in use.
#include "platform/shop_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"

namespace qm::reliability {
namespace {

using platform::ShopLock;

// Each test gets a folder of its own. The locks a test takes are locals of its body, so they are
// let go before the fixture's destructor removes the folder.
class ShopLockTest : public ::testing::Test {
 protected:
  ~ShopLockTest() override { RemoveFolder(folder_); }
  std::string folder_ = MakeFolder();
};

TEST_F(ShopLockTest, ASecondLockOnTheFolderIsRefusedAndNamesTheHolder) {
  ShopLock::Result first = ShopLock::Acquire(folder_);
  ASSERT_EQ(first.outcome, ShopLock::Outcome::kLocked);
  ASSERT_NE(first.lock, nullptr);

  // flock locks belong to the open folder, so a second open in this process conflicts as a
  // second program would.
  ShopLock::Result second = ShopLock::Acquire(folder_);
  EXPECT_EQ(second.outcome, ShopLock::Outcome::kHeld);
  EXPECT_EQ(second.lock, nullptr);
  // Both locks are taken by this one process, so the holder the second attempt reports is the test
  // itself.
  EXPECT_EQ(second.holder_pid, ::getpid());

  // Destroying the lock object is what releases the folder. The next attempt then gets the lock
  // and drops it again at the end of its statement, with the temporary result.
  first.lock.reset();
  EXPECT_EQ(ShopLock::Acquire(folder_).outcome, ShopLock::Outcome::kLocked);
}

TEST_F(ShopLockTest, LockingCreatesNoFile) {
  ShopLock::Result lock = ShopLock::Acquire(folder_);
  ASSERT_EQ(lock.outcome, ShopLock::Outcome::kLocked);
  // Listed while the lock is still held, so even a lock file that is deleted on release would show
  // up here.
  EXPECT_TRUE(FilesIn(folder_).empty());
}

TEST_F(ShopLockTest, AFolderThatCannotBeOpenedIsAnError) {
  ShopLock::Result lock = ShopLock::Acquire(folder_ + "/no-such-folder");
  EXPECT_EQ(lock.outcome, ShopLock::Outcome::kError);
  EXPECT_FALSE(lock.error.empty());
}

// A process number of 0 stands for an unknown holder and drops the bracketed part; the folder "."
// is worded as "this folder", any other path is quoted as given.
TEST(ShopLockMessage, SaysTheFilesAreInUseAndByWhomWhenKnown) {
  EXPECT_EQ(ShopLock::InUseMessage(".", 4242),
            "quillmark: the shop's files in this folder are in use by another copy of the "
            "program (process 4242). End that copy first (Alt-Q on its quit page).");
  EXPECT_EQ(ShopLock::InUseMessage("/srv/shop", 0),
            "quillmark: the shop's files in /srv/shop are in use by another copy of the "
            "program. End that copy first (Alt-Q on its quit page).");
}

// The test process holds the lock and the program runs as a child, so the process number in the
// message has to be the test's own.
TEST_F(ShopLockTest, TheRealProgramStopsOnAFolderInUseTouchingNoFile) {
  ShopLock::Result held = ShopLock::Acquire(folder_);
  ASSERT_EQ(held.outcome, ShopLock::Outcome::kLocked);
  std::string output;
  const int status = RunCommand(folder_, {QMK_PROGRAM}, &output);
  EXPECT_EQ(status, 4);
  EXPECT_NE(output.find("are in use by another copy of the program (process " +
                        std::to_string(::getpid()) + ")"),
            std::string::npos)
      << output;
  EXPECT_TRUE(FilesIn(folder_).empty());
}

// The program is started in another folder. If it ignored its argument it would lock that free
// folder instead, and status 4 would not come back.
TEST_F(ShopLockTest, TheRealProgramLocksTheFolderItIsToldFromAnywhere) {
  ShopLock::Result held = ShopLock::Acquire(folder_);
  ASSERT_EQ(held.outcome, ShopLock::Outcome::kLocked);
  const std::string elsewhere = MakeFolder();
  const std::vector<std::vector<std::string>> command_lines = {
      {QMK_PROGRAM, "--shop", folder_}, {QMK_PROGRAM, "--shop=" + folder_}, {QMK_PROGRAM, folder_}};
  for (const std::vector<std::string>& argv : command_lines) {
    std::string output;
    // The second word tells the three spellings apart when one fails: "--shop", "--shop=" with the
    // path, or the bare path.
    EXPECT_EQ(RunCommand(elsewhere, argv, &output), 4) << argv[1];
    EXPECT_NE(output.find("the shop's files in " + folder_ + " are in use"), std::string::npos)
        << output;
  }
  EXPECT_TRUE(FilesIn(folder_).empty());
  EXPECT_TRUE(FilesIn(elsewhere).empty());
  // The fixture knows only its own folder, so this one is removed by hand. The checks since it was
  // made are EXPECTs, which do not leave the test early.
  RemoveFolder(elsewhere);
}

TEST_F(ShopLockTest, TheKeyDriverTakesTheSameLock) {
  ShopLock::Result held = ShopLock::Acquire(folder_);
  ASSERT_EQ(held.outcome, ShopLock::Outcome::kLocked);
  // /dev/null holds no keys, so the status tells of the refused lock and not of any work done.
  EXPECT_EQ(RunCommand(folder_, {QMK_KEY_DRIVER, "/dev/null"}), 4);
  EXPECT_TRUE(FilesIn(folder_).empty());
}

// A shop's files in one folder, and two other folders whose names lead to them by symbolic links
// (as a second copy started elsewhere would find them).
class LinkedShopTest : public ::testing::Test {
 protected:
  // The three folders are members and so exist before this body runs. A symbolic link's relative
  // target is resolved from the link's own folder, so shop_ has to be an absolute path. EXPECT is
  // used because ASSERT returns from the function, which a constructor does not allow.
  LinkedShopTest() {
    for (const std::string& name : ShopLock::ShopFiles()) {
      // Each file holds its own name as its content. The temporary stream closes at the end of the
      // statement, so the bytes are written before anything reads them.
      std::ofstream(shop_ + "/" + name, std::ios::binary) << name;
      for (const std::string& folder : {first_, second_}) {
        EXPECT_EQ(::symlink((shop_ + "/" + name).c_str(), (folder + "/" + name).c_str()), 0);
      }
    }
  }
  ~LinkedShopTest() override {
    for (const std::string& folder : {shop_, first_, second_}) RemoveFolder(folder);
  }
  // Every name in the three folders with what it leads to.
  std::vector<std::string> Everything() {
    // Reading follows the links, so an entry looks like "<folder>/QMKCNFG.DAT=QMKCNFG.DAT" in all
    // three folders. A new file adds an entry and changed bytes alter one, so comparing two of
    // these lists shows both.
    std::vector<std::string> all;
    for (const std::string& folder : {shop_, first_, second_}) {
      for (const std::string& name : FilesIn(folder)) {
        std::ifstream file(folder + "/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        all.push_back(folder + "/" + name + "=" + bytes.str());
      }
    }
    return all;
  }

  std::string shop_ = MakeFolder(), first_ = MakeFolder(), second_ = MakeFolder();
};

TEST_F(LinkedShopTest, EveryPathToTheSameFilesIsRefusedTheSameWay) {
  const std::vector<std::string> before = Everything();
  ShopLock::Result held = ShopLock::Acquire(first_);
  ASSERT_EQ(held.outcome, ShopLock::Outcome::kLocked);
  // The folders themselves differ, so a lock on the folder alone would let these two in; the
  // conflict has to come from the files they share. One reaches them by links, the other holds
  // them.
  for (const std::string& folder : {second_, shop_}) {
    SCOPED_TRACE(folder);
    ShopLock::Result other = ShopLock::Acquire(folder);
    EXPECT_EQ(other.outcome, ShopLock::Outcome::kHeld);
    EXPECT_EQ(other.lock, nullptr);
    EXPECT_EQ(other.holder_pid, ::getpid());
  }
  // Without this release the attempt on second_ would be refused like the ones above.
  held.lock.reset();
  ShopLock::Result second = ShopLock::Acquire(second_);
  EXPECT_EQ(second.outcome, ShopLock::Outcome::kLocked);
  EXPECT_EQ(Everything(), before);  // no file made, none changed, no link followed to a write
}

TEST_F(LinkedShopTest, OneSharedFileIsEnough) {
  // A folder of its own whose configuration file alone is a hard link to the shop's.
  const std::string third = MakeFolder();
  // A hard link is a second name for the same file, with no link to follow, so the match has to
  // rest on the file's identity and not on its path. It works only within one file system.
  ASSERT_EQ(::link((shop_ + "/QMKCNFG.DAT").c_str(), (third + "/QMKCNFG.DAT").c_str()), 0);
  ShopLock::Result held = ShopLock::Acquire(shop_);
  ASSERT_EQ(held.outcome, ShopLock::Outcome::kLocked);
  EXPECT_EQ(ShopLock::Acquire(third).outcome, ShopLock::Outcome::kHeld);
  RemoveFolder(third);
}

TEST_F(LinkedShopTest, TheRealProgramAndTheCheckerStopOnLinkedFilesInUse) {
  ShopLock::Result held = ShopLock::Acquire(first_);
  ASSERT_EQ(held.outcome, ShopLock::Outcome::kLocked);
  const std::vector<std::string> before = Everything();
  std::string output;
  EXPECT_EQ(RunCommand(second_, {QMK_PROGRAM}, &output), 4);
  EXPECT_NE(output.find("quillmark: the shop's files in this folder are in use by another copy of "
                        "the program (process " +
                        std::to_string(::getpid()) + ")"),
            std::string::npos)
      << output;
  // The checker is run in its repairing mode, the one that would write to the files. It reports
  // the refusal with status 2, where the program and the key driver end with 4.
  EXPECT_EQ(RunCommand(second_, {QMK_CHECK_TOOL, "--repair"}, &output), 2);
  EXPECT_EQ(RunCommand(second_, {QMK_KEY_DRIVER, "/dev/null"}), 4);
  EXPECT_EQ(Everything(), before);
}

}  // namespace
}  // namespace qm::reliability
