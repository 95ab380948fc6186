// The shop check and the undo journal: a change cut short by the end of the program is checked
// as the next start will leave it, with a warning, and the folder itself is not written.
#include <gtest/gtest.h>

#include <string>

#include "planned_writes.h"
#include "platform/memory_file_system.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "shop_check.h"
#include "store/journal.h"
#include "store/record_store.h"

namespace qm::store {
namespace {

constexpr char kUndoWarning[] =
    "warning: QMKSTORE.JNL: an unfinished change will be undone at the next start\n";

// A shop with its five store files, a configuration record and a few customers.
class ShopWithJournal : public ::testing::Test {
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

TEST_F(ShopWithJournal, AChangeCutShortIsCheckedAsItWillBeUndone) {
  EXPECT_EQ(tools::CheckShop(memory_).size(), 0u) << FormatFindings(tools::CheckShop(memory_));
  // The program dies part way through an add: the record and the journal's entries reached the
  // files, the rest did not.
  planned_.Arm(4, Fault::kDies, true);
  AddCustomer(500);
  ASSERT_TRUE(JournalUnfinished(memory_));
  const std::string key_file = *memory_.Contents(records::kCustomerIndexFileName);
  const std::vector<Finding> findings = tools::CheckShop(memory_);
  // Undone, the files are as they were flushed before the add: nothing else to say. (As they
  // stand, the new record has no key.)
  EXPECT_EQ(FormatFindings(findings), kUndoWarning);
  // The check wrote nothing: the journal and the files are as the program left them.
  EXPECT_TRUE(JournalUnfinished(memory_));
  EXPECT_EQ(*memory_.Contents(records::kCustomerIndexFileName), key_file);
}

TEST_F(ShopWithJournal, AStoreFileThatACreateLeftOutIsAWarningBesideEmptyFiles) {
  ASSERT_EQ(memory_.Remove(records::kIsbnIndexFileName), platform::IoStatus::kOk);
  EXPECT_EQ(FormatFindings(tools::CheckShop(memory_)),
            "warning: QMKINVN1.KEY: is missing: the next start creates it\n");
  // Beside customers that are stored, a missing customer index is lost data.
  ASSERT_EQ(memory_.Remove(records::kCustomerIndexFileName), platform::IoStatus::kOk);
  EXPECT_TRUE(HasErrors(tools::CheckShop(memory_)));
}

}  // namespace
}  // namespace qm::store
