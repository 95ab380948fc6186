// The POSIX and in-memory file systems behave alike; the faulty one fails when told.
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "doubles/faulty_file_system.h"
#include "doubles/power_cut_file_system.h"
#include "platform/memory_file_system.h"

namespace qm::platform {
namespace {

// A fresh temporary folder for one test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // The name must end in six X's, which mkdtemp replaces in place, so the string has to be
    // writable and alive during the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-fs-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The maker is given the test's temporary folder, which only the POSIX kind uses.
struct FileSystemKind {
  const char* name;
  std::function<std::unique_ptr<FileSystem>(const std::string& folder)> make;
};

class FileSystemContractTest : public ::testing::TestWithParam<FileSystemKind> {
 protected:
  // gtest builds a new fixture for each test, so every test starts with an empty file system.
  void SetUp() override { fs_ = GetParam().make(folder_.path()); }
  // Declared before the file system so that it is destroyed after it: the folder is removed only
  // once the file system is gone.
  TempFolder folder_;
  std::unique_ptr<FileSystem> fs_;
};

TEST_P(FileSystemContractTest, CreateWriteReadAndSize) {
  std::unique_ptr<File> file;
  ASSERT_EQ(fs_->Create("QMKCUST.DAT", &file), IoStatus::kOk);
  EXPECT_TRUE(fs_->Exists("QMKCUST.DAT"));
  ASSERT_EQ(file->WriteAt(0, "abcdef", 6), IoStatus::kOk);
  ASSERT_EQ(file->WriteAt(10, "XY", 2), IoStatus::kOk);  // grows the file, a gap of zeros
  uint64_t size = 0;
  ASSERT_EQ(file->Size(&size), IoStatus::kOk);
  EXPECT_EQ(size, 12u);
  char buffer[12];
  ASSERT_EQ(file->ReadAt(0, buffer, 12), IoStatus::kOk);
  // The expected string needs its length given, since the zeros in the gap would otherwise end it
  // after six characters.
  EXPECT_EQ(std::string(buffer, 12), std::string("abcdef\0\0\0\0XY", 12));
  EXPECT_EQ(file->Sync(), IoStatus::kOk);
}

TEST_P(FileSystemContractTest, ReadPastTheEndIsShortAndSaysHowMuch) {
  std::unique_ptr<File> file;
  ASSERT_EQ(fs_->Create("A", &file), IoStatus::kOk);
  ASSERT_EQ(file->WriteAt(0, "12345", 5), IoStatus::kOk);
  char buffer[8];
  // A value no read here could return, so that a count left unset would be noticed.
  size_t got = 99;
  // Offset 3 of a five-byte file leaves two bytes. They are delivered together with the short-read
  // status.
  EXPECT_EQ(file->ReadAt(3, buffer, 8, &got), IoStatus::kShortRead);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(std::string(buffer, 2), "45");
  // Starting beyond the end is a short read of nothing, not an error of another kind.
  EXPECT_EQ(file->ReadAt(100, buffer, 1, &got), IoStatus::kShortRead);
  EXPECT_EQ(got, 0u);
}

TEST_P(FileSystemContractTest, CreateOfAnExistingFileAndOpenOfAMissingOne) {
  std::unique_ptr<File> file;
  ASSERT_EQ(fs_->Create("B", &file), IoStatus::kOk);
  std::unique_ptr<File> again;
  // Create never opens or empties a file that is already there.
  EXPECT_EQ(fs_->Create("B", &again), IoStatus::kExists);
  EXPECT_EQ(fs_->Open("NONE", &again), IoStatus::kNotFound);
  EXPECT_FALSE(fs_->Exists("NONE"));
  EXPECT_EQ(fs_->Remove("NONE"), IoStatus::kNotFound);
}

TEST_P(FileSystemContractTest, OpenSeesWhatWasWrittenAndRemoveDeletes) {
  {
    // The inner scope closes the first handle, so the bytes are read back through a new one.
    std::unique_ptr<File> file;
    ASSERT_EQ(fs_->Create("C", &file), IoStatus::kOk);
    ASSERT_EQ(file->WriteAt(0, "kept", 4), IoStatus::kOk);
  }
  std::unique_ptr<File> file;
  ASSERT_EQ(fs_->Open("C", &file), IoStatus::kOk);
  char buffer[4];
  ASSERT_EQ(file->ReadAt(0, buffer, 4), IoStatus::kOk);
  EXPECT_EQ(std::string(buffer, 4), "kept");
  // The handle is released before the file is removed, so the test does not depend on removing an
  // open file.
  file.reset();
  EXPECT_EQ(fs_->Remove("C"), IoStatus::kOk);
  EXPECT_FALSE(fs_->Exists("C"));
}

TEST_P(FileSystemContractTest, FreeSpaceIsReported) {
  FreeSpace space;
  ASSERT_EQ(fs_->QueryFreeSpace("QMKCNFG.DAT", &space), IoStatus::kOk);
  EXPECT_GT(space.block_size, 0u);
  EXPECT_GT(space.free_bytes, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileSystemContractTest,
    ::testing::Values(
        FileSystemKind{"Posix",
                       [](const std::string& folder) { return MakePosixFileSystem(folder); }},
        FileSystemKind{"Memory",
                       [](const std::string&) { return std::make_unique<MemoryFileSystem>(); }},
        FileSystemKind{
            "PowerCut",
            [](const std::string&) { return std::make_unique<doubles::PowerCutFileSystem>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PosixFileSystemTest, FilesLandInTheBaseFolder) {
  TempFolder folder;
  auto fs = MakePosixFileSystem(folder.path());
  std::unique_ptr<File> file;
  ASSERT_EQ(fs->Create("QMKINVN.DAT", &file), IoStatus::kOk);
  ASSERT_EQ(file->WriteAt(0, "x", 1), IoStatus::kOk);
  // The size is asked of the standard library rather than the class under test, which proves where
  // the file really is.
  EXPECT_EQ(std::filesystem::file_size(folder.path() + "/QMKINVN.DAT"), 1u);
}

TEST(PosixFileSystemTest, NamesThatLeaveTheFolderOrAreNoFilesAreRefused) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() + "/SUB");
  auto fs = MakePosixFileSystem(folder.path());
  std::unique_ptr<File> file;
  // A path that climbs out of the folder, an empty name and a folder's name are all refused with
  // kError, not kNotFound.
  EXPECT_EQ(fs->Create("../ESCAPE", &file), IoStatus::kError);
  EXPECT_EQ(fs->Open("", &file), IoStatus::kError);
  EXPECT_EQ(fs->Open("SUB", &file), IoStatus::kError);
  // The name leads out of the folder and straight back to it, so the target does exist. It must
  // still be denied because it leaves the folder.
  EXPECT_FALSE(fs->Exists("../" + std::filesystem::path(folder.path()).filename().string()));
}

TEST(PosixFileSystemTest, MissingBaseFolderGivesNotFound) {
  auto fs = MakePosixFileSystem("/nonexistent-qm-folder");
  std::unique_ptr<File> file;
  // A missing folder gives the same status for creating as for opening, so a caller can tell it
  // from other failures.
  EXPECT_EQ(fs->Create("A", &file), IoStatus::kNotFound);
  EXPECT_EQ(fs->Open("A", &file), IoStatus::kNotFound);
}

TEST(MemoryFileSystemTest, UnsyncedDataIsLostOnDrop) {
  MemoryFileSystem fs;
  std::unique_ptr<File> file;
  ASSERT_EQ(fs.Create("A", &file), IoStatus::kOk);
  ASSERT_EQ(file->WriteAt(0, "one", 3), IoStatus::kOk);
  ASSERT_EQ(file->Sync(), IoStatus::kOk);
  ASSERT_EQ(file->WriteAt(0, "two!", 4), IoStatus::kOk);
  EXPECT_EQ(fs.Contents("A"), "two!");
  // Goes back to the bytes of the last sync, in length as well: the fourth byte written since then
  // disappears.
  fs.DropUnsyncedData();
  EXPECT_EQ(fs.Contents("A"), "one");
  EXPECT_EQ(fs.Syncs(), 1);
  fs.SetContents("A", "new");
  char buffer[3];
  ASSERT_EQ(file->ReadAt(0, buffer, 3), IoStatus::kOk);  // an open file sees the new bytes
  EXPECT_EQ(std::string(buffer, 3), "new");
  EXPECT_FALSE(fs.Contents("B").has_value());
}

class FaultyFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ten known bytes, so that each test can read from the contents which writes got through.
    memory_.SetContents("F", "0123456789");
    ASSERT_EQ(faulty_.Open("F", &file_), IoStatus::kOk);
  }
  IoStatus Read() {
    char buffer[2];
    return file_->ReadAt(0, buffer, 2);
  }
  IoStatus Write(uint64_t offset = 0) { return file_->WriteAt(offset, "ab", 2); }

  MemoryFileSystem memory_;
  // Wraps the memory file system declared above it, which must therefore be built first. Looking
  // into that one directly shows what really reached the storage.
  doubles::FaultyFileSystem faulty_{memory_};
  std::unique_ptr<File> file_;
};

TEST_F(FaultyFileSystemTest, FailsOnlyTheNthOperationOfItsKind) {
  faulty_.FailNthWrite(2);
  EXPECT_EQ(Write(), IoStatus::kOk);
  EXPECT_EQ(Read(), IoStatus::kOk);
  // The read in between does not count: each kind of operation has its own number.
  EXPECT_EQ(Write(4), IoStatus::kError);
  EXPECT_EQ(Write(6), IoStatus::kOk);
  EXPECT_EQ(memory_.Contents("F"), "ab2345ab89");  // the failed write wrote nothing
  // The failed write is counted too.
  EXPECT_EQ(faulty_.Writes(), 3);
}

TEST_F(FaultyFileSystemTest, FailsEveryOperationAfterTheNthWhenAsked) {
  // The last argument makes the fault last, so every later read fails until Heal is called.
  faulty_.FailNthRead(1, IoStatus::kShortRead, true);
  EXPECT_EQ(Read(), IoStatus::kShortRead);
  EXPECT_EQ(Read(), IoStatus::kShortRead);
  faulty_.Heal();
  EXPECT_EQ(Read(), IoStatus::kOk);
}

TEST_F(FaultyFileSystemTest, SyncFailure) {
  faulty_.FailNthSync(1);
  EXPECT_EQ(file_->Sync(), IoStatus::kError);
  EXPECT_EQ(file_->Sync(), IoStatus::kOk);
  // The failed sync did not reach the memory file system, so only the second one is counted there.
  EXPECT_EQ(memory_.Syncs(), 1);
}

TEST_F(FaultyFileSystemTest, FullDiskRefusesGrowthButNotOverwrites) {
  faulty_.SetDiskFull(true);
  EXPECT_EQ(Write(0), IoStatus::kOk);
  // The file has 10 bytes and this write would end at 11. The whole write is refused, including
  // the byte that would have fitted.
  EXPECT_EQ(Write(9), IoStatus::kNoSpace);
  EXPECT_EQ(memory_.Contents("F"), "ab23456789");
  FreeSpace space;
  ASSERT_EQ(faulty_.QueryFreeSpace("F", &space), IoStatus::kOk);
  EXPECT_EQ(space.free_bytes, 0u);
  faulty_.SetDiskFull(false);
  EXPECT_EQ(Write(9), IoStatus::kOk);
}

TEST_F(FaultyFileSystemTest, NextOpenFailsOnce) {
  faulty_.FailNextOpen();
  std::unique_ptr<File> other;
  EXPECT_EQ(faulty_.Open("F", &other), IoStatus::kError);
  EXPECT_EQ(faulty_.Open("F", &other), IoStatus::kOk);
  // The open fault is used up, so Create gets through and reports the existing file.
  EXPECT_EQ(faulty_.Create("F", &other), IoStatus::kExists);
}

// A planned fault counts from the start (or the last ResetCounts), not from the moment it is
// planned; one table for every kind, once or lasting.
struct PlannedFault {
  // Names the row in failure messages.
  const char* what;
  doubles::FaultPlan plan;
  const char* contents;  // of F after five writes "ab" at 0, 2, 4, 6, 8 over 0123456789
  int failed_writes;
  int failed_syncs;
};

TEST_F(FaultyFileSystemTest, APlannedFaultFiresAtItsCountFromTheStart) {
  // The third write goes to offset 4. If it fails, 45 stays there; if it is cut short, only its a
  // lands and gives a5. A lasting fault also loses the writes at 6 and 8, which makes three
  // failures. A count of 0 never fires.
  const PlannedFault cases[] = {
      {"third write", {doubles::FaultKind::kWrite, 3}, "abab45abab", 1, 0},
      {"third write on",
       {doubles::FaultKind::kWrite, 3, IoStatus::kNoSpace, true},
       "abab456789",
       3,
       0},
      {"short third write", {doubles::FaultKind::kShortWrite, 3}, "ababa5abab", 1, 0},
      {"second sync", {doubles::FaultKind::kSync, 2}, "ababababab", 0, 1},
      {"no fault", {doubles::FaultKind::kWrite, 0}, "ababababab", 0, 0},
  };
  for (const PlannedFault& c : cases) {
    SCOPED_TRACE(c.what);
    memory_.SetContents("F", "0123456789");
    // The rows share one fixture, so counts and contents must start afresh for each. The last row
    // also needs Fired to be false again after the earlier rows set it.
    faulty_.ResetCounts();
    ASSERT_EQ(Write(0), IoStatus::kOk);  // counted before the plan is made
    faulty_.Plan(c.plan);
    int failed_writes = 0;
    int failed_syncs = 0;
    // Four more writes, each followed by a sync, make five writes and four syncs in all.
    for (uint64_t offset = 2; offset <= 8; offset += 2) {
      if (Write(offset) != IoStatus::kOk) ++failed_writes;
      if (file_->Sync() != IoStatus::kOk) ++failed_syncs;
    }
    EXPECT_EQ(memory_.Contents("F"), c.contents);
    EXPECT_EQ(failed_writes, c.failed_writes);
    EXPECT_EQ(failed_syncs, c.failed_syncs);
    EXPECT_EQ(faulty_.Fired(), c.failed_writes + c.failed_syncs > 0);
    EXPECT_EQ(faulty_.Seen(doubles::FaultKind::kWrite), 5);
    // Short writes and plain writes share one count, as both look at the same calls.
    EXPECT_EQ(faulty_.Seen(doubles::FaultKind::kShortWrite), 5);
    EXPECT_EQ(faulty_.Seen(doubles::FaultKind::kSync), 4);
  }
}

TEST_F(FaultyFileSystemTest, APlannedFreeSpaceQueryFailsAndANewPlanReplacesTheOld) {
  faulty_.FailNthWrite(1);
  faulty_.Plan({doubles::FaultKind::kFreeSpace, 1, IoStatus::kError});
  EXPECT_EQ(Write(), IoStatus::kOk);  // the plan replaced the earlier write fault
  FreeSpace space;
  EXPECT_EQ(faulty_.QueryFreeSpace("F", &space), IoStatus::kError);
  // Without the lasting flag a plan fires once, and the next query goes through.
  EXPECT_EQ(faulty_.QueryFreeSpace("F", &space), IoStatus::kOk);
  EXPECT_EQ(faulty_.Seen(doubles::FaultKind::kFreeSpace), 2);
  // Fired stays true after the later query has succeeded.
  EXPECT_TRUE(faulty_.Fired());
}

}  // namespace
}  // namespace qm::platform
