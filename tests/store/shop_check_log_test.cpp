// The shop check and the store's log: committed changes not yet written back are checked as the
// next start will leave the files, with a warning; a log that does not belong to the files beside
// it is an error; and the folder itself is never written.
#include <gtest/gtest.h>

#include <string>

#include "check/shop_check.h"
#include "planned_writes.h"
#include "platform/memory_file_system.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "store/record_store.h"
#include "store/redo_log.h"

namespace qm::store {
namespace {

std::string WriteBackWarning(int64_t changes) {
  return "warning: QMKSTORE.LOG: " + std::to_string(changes) +
         " committed changes are written to the files at the next start\n";
}

// Every file of the folder with its bytes.
std::string Folder(const platform::MemoryFileSystem& memory) {
  std::string all;
  for (const char* name :
       {records::kConfigFileName, records::kCustomerDataFileName, records::kCustomerIndexFileName,
        records::kInventoryDataFileName, records::kIsbnIndexFileName, records::kNameIndexFileName,
        kLogFileName}) {
    all += std::string(name) + ":" + memory.Contents(name).value_or("(none)") + "|";
  }
  return all;
}

// A shop with its five store files, a configuration record and a few customers.
class ShopWithLog : public ::testing::Test {
 protected:
  void SetUp() override {
    memory_.SetContents(records::kConfigFileName, std::string(records::kConfigRecordLength, 0));
    ASSERT_EQ(store_.CreateDataFile(records::kCustomerDataFileName,
                                    static_cast<int>(records::kCustomerRecordLength)),
              StoreStatus::kOk);
    ASSERT_EQ(store_.CreateKeyFile(records::kCustomerIndexFileName,
                                   static_cast<int>(records::kCustomerKeyLength)),
              StoreStatus::kOk);
    ASSERT_EQ(store_.CreateDataFile(records::kInventoryDataFileName,
                                    static_cast<int>(records::kInventoryRecordLength)),
              StoreStatus::kOk);
    ASSERT_EQ(store_.CreateKeyFile(records::kIsbnIndexFileName,
                                   static_cast<int>(records::kIsbnKeyLength)),
              StoreStatus::kOk);
    ASSERT_EQ(store_.CreateKeyFile(records::kNameIndexFileName,
                                   static_cast<int>(records::kNameKeyLength)),
              StoreStatus::kOk);
    ASSERT_EQ(store_.OpenDataFile(records::kCustomerDataFileName, 0), StoreStatus::kOk);
    ASSERT_EQ(store_.OpenKeyFile(records::kCustomerIndexFileName, 0), StoreStatus::kOk);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(AddCustomer(i), StoreStatus::kOk);
    ASSERT_EQ(store_.FlushKeyFile(0, 0), StoreStatus::kOk);
    ASSERT_EQ(store_.FlushDataFile(0, 0), StoreStatus::kOk);
  }

  StoreStatus AddCustomer(int i) {
    std::string record(records::kCustomerRecordLength, ' ');
    std::string name = "CUSTOMER " + std::to_string(1000 + i);
    record.replace(0, name.size(), name);
    std::string key = records::CustomerKey(record);
    return store_.AddRecord(0, 0, key, record);
  }

  platform::MemoryFileSystem memory_;
  PlannedWrites planned_{memory_};
  RecordStore store_{planned_};
};

TEST_F(ShopWithLog, CommittedChangesAreCheckedAsTheNextStartWillWriteThemBack) {
  const int64_t changes = InspectLog(memory_).transactions;
  ASSERT_GT(changes, 0);
  const std::string folder = Folder(memory_);
  EXPECT_EQ(FormatFindings(check::CheckShop(memory_)), WriteBackWarning(changes));
  // The program dies part way through the commit of an add: nothing of it counts.
  planned_.Arm(1, Fault::kDies, true);
  static_cast<void>(AddCustomer(500));  // it never answers: the program is gone
  EXPECT_EQ(InspectLog(memory_).transactions, changes);
  EXPECT_EQ(FormatFindings(check::CheckShop(memory_)), WriteBackWarning(changes));
  // The check wrote nothing.
  EXPECT_EQ(Folder(memory_), folder);
}

TEST_F(ShopWithLog, ALogThatDoesNotBelongToTheFilesIsNeverApplied) {
  ASSERT_EQ(store_.Checkpoint(), StoreStatus::kOk);
  // A copy of the files as they are now, then more customers that reach the log only.
  platform::MemoryFileSystem backup;
  for (const char* name : {records::kCustomerDataFileName, records::kCustomerIndexFileName}) {
    backup.SetContents(name, *memory_.Contents(name));
  }
  for (int i = 40; i < 45; ++i) ASSERT_EQ(AddCustomer(i), StoreStatus::kOk);
  ASSERT_EQ(store_.FlushKeyFile(0, -1), StoreStatus::kOk);
  ASSERT_EQ(store_.FlushDataFile(0, -1), StoreStatus::kOk);
  EXPECT_FALSE(HasErrors(check::CheckShop(memory_)));
  // Older files put in their place while the log stayed: the log's changes would tear them.
  platform::MemoryFileSystem older;
  {
    RecordStore first(older);
    ASSERT_EQ(first.CreateDataFile(records::kCustomerDataFileName,
                                   static_cast<int>(records::kCustomerRecordLength)),
              StoreStatus::kOk);
    ASSERT_EQ(first.CreateKeyFile(records::kCustomerIndexFileName,
                                  static_cast<int>(records::kCustomerKeyLength)),
              StoreStatus::kOk);
  }
  for (const char* name : {records::kCustomerDataFileName, records::kCustomerIndexFileName}) {
    memory_.SetContents(name, *older.Contents(name));
  }
  const std::string folder = Folder(memory_);
  const std::vector<Finding> findings = check::CheckShop(memory_);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].severity, Severity::kError);
  EXPECT_EQ(findings[0].file, kLogFileName);
  EXPECT_NE(findings[0].text.find("does not belong"), std::string::npos) << findings[0].text;
  // The next start refuses it and writes nothing.
  {
    RecordStore next(memory_);
    EXPECT_EQ(next.OpenDataFile(records::kCustomerDataFileName, 0), StoreStatus::kLogStuck);
    EXPECT_NE(next.recovery_problem().find("does not belong"), std::string::npos);
  }
  EXPECT_EQ(Folder(memory_), folder);
  // The files of the log's own generation are accepted again.
  for (const char* name : {records::kCustomerDataFileName, records::kCustomerIndexFileName}) {
    memory_.SetContents(name, *backup.Contents(name));
  }
  EXPECT_EQ(FormatFindings(check::CheckShop(memory_)),
            WriteBackWarning(InspectLog(memory_).transactions));
}

TEST_F(ShopWithLog, AStoreFileThatACreateLeftOutIsAWarningBesideEmptyFiles) {
  ASSERT_EQ(store_.Checkpoint(), StoreStatus::kOk);
  ASSERT_EQ(memory_.Remove(records::kIsbnIndexFileName), platform::IoStatus::kOk);
  EXPECT_EQ(FormatFindings(check::CheckShop(memory_)),
            "warning: QMKINVN1.KEY: is missing: the next start creates it\n");
  // Beside customers that are stored, a missing customer index is lost data.
  ASSERT_EQ(memory_.Remove(records::kCustomerIndexFileName), platform::IoStatus::kOk);
  EXPECT_TRUE(HasErrors(check::CheckShop(memory_)));
}

}  // namespace
}  // namespace qm::store
