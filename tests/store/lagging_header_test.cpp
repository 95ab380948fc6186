// After an abnormal end the headers on disk may lag behind the records and nodes written since
// the last flush. Opening raises the next new numbers past what the files hold, so nothing live
// is handed out again.
#include <gtest/gtest.h>

#include <string>

#include "platform/memory_file_system.h"
#include "store_fixture.h"

namespace qm::store {
namespace {

using LaggingHeader = StoreTest;

TEST_F(LaggingHeader, NewRecordsAndNodesGoPastWhatTheFilesHold) {
  Open(20, 10);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Add("A" + std::to_string(100 + i)), StoreStatus::kOk);
  Flush();
  // Written through but never flushed: records 11-110 and the nodes their splits made.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Add("B" + std::to_string(100 + i)), StoreStatus::kOk);

  // The machine stops here: a second program finds the files as they are on disk.
  platform::MemoryFileSystem after;
  after.SetContents(kData, Bytes(kData));
  after.SetContents(kKeys, Bytes(kKeys));
  ASSERT_EQ(At24(Bytes(kData), 9), 11u);  // the header on disk lags
  RecordStore store(after);
  ASSERT_EQ(store.OpenDataFile(kData, 0), StoreStatus::kOk);
  ASSERT_EQ(store.OpenKeyFile(kKeys, 0), StoreStatus::kOk);
  size_t key_size = Logical(store, kKeys).size();
  for (int i = 0; i < 100; ++i) {
    std::string k = "C" + std::to_string(100 + i), r = "new " + k;
    ASSERT_EQ(store.AddRecord(0, 0, k, r), StoreStatus::kOk);
  }
  ASSERT_EQ(store.FlushKeyFile(0, 0), StoreStatus::kOk);
  ASSERT_EQ(store.FlushDataFile(0, 0), StoreStatus::kOk);
  std::string data = Logical(store, kData);
  EXPECT_EQ(data.size(), 32u + 210 * 20);
  EXPECT_EQ(data.substr(32 + 110 * 20, 8), "new C100");  // record 111
  EXPECT_GT(Logical(store, kKeys).size(), key_size);
  // The records written before the stop are all still there (keys that the stale root no
  // longer reaches are lost, but nothing live was overwritten).
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(Trim(data.substr(32 + (10 + i) * 20, 20)), "rec B" + std::to_string(100 + i));
  }
  for (int i = 0; i < 100; ++i) {
    std::string k = "C" + std::to_string(100 + i), r;
    ASSERT_EQ(store.FindRecord(0, 0, k, r), StoreStatus::kOk);
    EXPECT_EQ(Trim(r), "new " + Trim(k));
  }
  auto findings = CheckStoreFiles(store.files(), kData, {{kKeys, 10, nullptr}});
  EXPECT_FALSE(HasErrors(findings)) << FormatFindings(findings);
}

TEST_F(LaggingHeader, CheckerReportsTheLagAsWarnings) {
  Open(20, 10);
  Flush();
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Add("B" + std::to_string(100 + i)), StoreStatus::kOk);
  auto findings = CheckStoreFiles(store_.files(), kData, {{kKeys, 10, nullptr}});
  EXPECT_FALSE(HasErrors(findings)) << FormatFindings(findings);
  EXPECT_FALSE(findings.empty());
}

}  // namespace
}  // namespace qm::store
