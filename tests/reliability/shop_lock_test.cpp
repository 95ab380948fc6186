// One program per shop folder: the lock itself, and the real program refusing a folder in use.
#include "platform/shop_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "process.h"

namespace qm::reliability {
namespace {

using platform::ShopLock;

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
  EXPECT_EQ(second.holder_pid, ::getpid());

  first.lock.reset();
  EXPECT_EQ(ShopLock::Acquire(folder_).outcome, ShopLock::Outcome::kLocked);
}

TEST_F(ShopLockTest, LockingCreatesNoFile) {
  ShopLock::Result lock = ShopLock::Acquire(folder_);
  ASSERT_EQ(lock.outcome, ShopLock::Outcome::kLocked);
  EXPECT_TRUE(FilesIn(folder_).empty());
}

TEST_F(ShopLockTest, AFolderThatCannotBeOpenedIsAnError) {
  ShopLock::Result lock = ShopLock::Acquire(folder_ + "/no-such-folder");
  EXPECT_EQ(lock.outcome, ShopLock::Outcome::kError);
  EXPECT_FALSE(lock.error.empty());
}

TEST(ShopLockMessage, SaysTheFilesAreInUseAndByWhomWhenKnown) {
  EXPECT_EQ(ShopLock::InUseMessage(".", 4242),
            "quillmark: the shop's files in this folder are in use by another copy of the "
            "program (process 4242). End that copy first (Alt-Q on its quit page).");
  EXPECT_EQ(ShopLock::InUseMessage("/srv/shop", 0),
            "quillmark: the shop's files in /srv/shop are in use by another copy of the "
            "program. End that copy first (Alt-Q on its quit page).");
}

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

TEST_F(ShopLockTest, TheKeyDriverTakesTheSameLock) {
  ShopLock::Result held = ShopLock::Acquire(folder_);
  ASSERT_EQ(held.outcome, ShopLock::Outcome::kLocked);
  EXPECT_EQ(RunCommand(folder_, {QMK_KEY_DRIVER, "/dev/null"}), 4);
  EXPECT_TRUE(FilesIn(folder_).empty());
}

}  // namespace
}  // namespace qm::reliability
