// What an abnormal end leaves when it comes right after a record or a node was taken off its
// free list, before the headers were flushed: the files on disk must not list a record or node
// as free while it is in use, or the next start hands it out a second time.
#include <gtest/gtest.h>

#include <string>

#include "platform/memory_file_system.h"
#include "store/record_store.h"
#include "store/store_checker.h"

namespace qm::store {
namespace {

// The files as a killed program leaves them: everything written so far, nothing flushed after.
platform::MemoryFileSystem Snapshot(platform::MemoryFileSystem& files) {
  platform::MemoryFileSystem copy;
  for (const char* name : {"T.DAT", "T.KEY"}) copy.SetContents(name, *files.Contents(name));
  return copy;
}

TEST(CrashWindow, ReusingAFreedRecordOrNodeNeverLeavesItOnTheFreeListOnDisk) {
  platform::MemoryFileSystem files;
  RecordStore store(files);
  ASSERT_EQ(store.CreateDataFile("T.DAT", 40), StoreStatus::kOk);
  ASSERT_EQ(store.CreateKeyFile("T.KEY", 10), StoreStatus::kOk);
  ASSERT_EQ(store.OpenDataFile("T.DAT", 0), StoreStatus::kOk);
  ASSERT_EQ(store.OpenKeyFile("T.KEY", 0), StoreStatus::kOk);
  // Enough keys for several nodes, then most of them deleted so that nodes and records are free.
  for (int i = 0; i < 120; ++i) {
    std::string key = "K" + std::to_string(1000 + i), record = "record " + key;
    ASSERT_EQ(store.AddRecord(0, 0, key, record), StoreStatus::kOk);
  }
  for (int i = 0; i < 110; ++i) {
    std::string key = "K" + std::to_string(1000 + i);
    ASSERT_EQ(store.DeleteRecord(0, 0, key), StoreStatus::kOk);
  }
  ASSERT_EQ(store.FlushKeyFile(0, 0), StoreStatus::kOk);
  ASSERT_EQ(store.FlushDataFile(0, 0), StoreStatus::kOk);

  // Adds that reuse freed records and nodes, each followed by a look at the files as a kill
  // would leave them.
  for (int i = 0; i < 60; ++i) {
    std::string key = "N" + std::to_string(1000 + i), record = "new " + key;
    ASSERT_EQ(store.AddRecord(0, 0, key, record), StoreStatus::kOk);
    platform::MemoryFileSystem killed = Snapshot(files);
    const std::vector<Finding> findings =
        CheckStoreFiles(killed, "T.DAT", {{"T.KEY", 10, nullptr}});
    ASSERT_FALSE(HasErrors(findings)) << "after add " << i << ":\n" << FormatFindings(findings);
  }
}

}  // namespace
}  // namespace qm::store
