// quillmark-check on files far larger than the shop writes: a sparse QMKSTORE.LOG and a sparse
// QMKCUST.DAT of 2 GiB each. The check reads them in pieces: the most memory the checking
// process ever held stays far below the files' size.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "headless_program.h"
#include "platform/file_system.h"
#include "process.h"
#include "scripted_day.h"
#include "store/record_store.h"
#include "store/redo_log.h"

namespace qm::reliability {
namespace {

constexpr off_t kHuge = off_t{2} << 30;
constexpr long kMostKilobytes = 256 * 1024;  // of resident memory, sanitizers included

// A shop made by a first run that quit, in a new folder.
std::string NewShop() {
  const std::string folder = MakeFolder();
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
  WriteSetUpConfig(*files);
  HeadlessProgram program(*files);
  program.clock().Set(DayDate());
  EXPECT_EQ(program.Run(NamedKeysOf({"Esc", "Alt-Q"})), 0);
  return folder;
}

// Runs quillmark-check on the folder: the files are damaged (millions of records no key reaches:
// told, not a crash), and the most resident memory the process held stays under the limit.
void ExpectCheckedInBoundedMemory(const std::string& folder, const std::string& what) {
  const pid_t child = StartCommand(folder, {QMK_CHECK_TOOL, "--quiet"});
  int status = 0;
  struct rusage usage {};
  ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_LT(usage.ru_maxrss, kMostKilobytes) << "kilobytes of resident memory";
  std::printf("quillmark-check %s: %ld kB of resident memory at most\n", what.c_str(),
              usage.ru_maxrss);
}

TEST(CheckMemory, SparseFilesOfGigabytesAreCheckedInBoundedMemory) {
  const std::string folder = NewShop();
  // A clean quit leaves the log its header alone: 2 GiB of zeros follow it now.
  ASSERT_EQ(::truncate((folder + "/QMKSTORE.LOG").c_str(), kHuge), 0);
  ASSERT_EQ(::truncate((folder + "/QMKCUST.DAT").c_str(), kHuge), 0);
  ExpectCheckedInBoundedMemory(folder, "on 2 GiB sparse files");
  RemoveFolder(folder);
}

TEST(CheckMemory, AShopWithChangesInTheLogIsCheckedWithoutCopyingItsFiles) {
  const std::string folder = NewShop();
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
  // A customer committed to the log and never written back (the run ends without closing).
  {
    store::RecordStore store(*files);
    ASSERT_EQ(store.OpenDataFile("QMKCUST.DAT", 0), store::StoreStatus::kOk);
    ASSERT_EQ(store.OpenKeyFile("QMKCUST.KEY", 0), store::StoreStatus::kOk);
    std::string record(196, ' '), key = "PARKER DOT~";
    record.replace(0, 10, "PARKER DOT");
    record[30] = '~';
    ASSERT_EQ(store.AddRecord(0, 0, key, record), store::StoreStatus::kOk);
    ASSERT_EQ(store.FlushDataFile(0, -1), store::StoreStatus::kOk);
    ASSERT_EQ(store.FlushKeyFile(0, -1), store::StoreStatus::kOk);
    ASSERT_GT(store::InspectLog(*files).transactions, 0);
  }
  ASSERT_EQ(::truncate((folder + "/QMKINVN.DAT").c_str(), kHuge), 0);
  ExpectCheckedInBoundedMemory(folder, "with changes in the log beside a 2 GiB file");
  RemoveFolder(folder);
}

}  // namespace
}  // namespace qm::reliability
