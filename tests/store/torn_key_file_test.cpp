// A key file torn at the very first start (its header there, node 1 zeroed, beside a data file
// without records): the shop check calls it damaged, and a rebuild (the start's and --repair's)
// keeps its bytes and makes it anew, so that records can be added again.
#include <gtest/gtest.h>

#include <string>

#include "check/shop_check.h"
#include "platform/memory_file_system.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "shop_stores/shop_stores.h"
#include "store/key_layout.h"
#include "store/key_rebuild.h"
#include "store/record_store.h"

namespace qm::store {
namespace {

// A first start's files: the store's five files made, no record in them.
void FirstStart(platform::MemoryFileSystem& memory) {
  memory.SetContents(records::kConfigFileName, "");
  RecordStore store(memory);
  ASSERT_EQ(store.CreateDataFile(records::kCustomerDataFileName,
                                 static_cast<int>(records::kCustomerRecordLength)),
            StoreStatus::kOk);
  ASSERT_EQ(store.CreateKeyFile(records::kCustomerIndexFileName,
                                static_cast<int>(records::kCustomerKeyLength)),
            StoreStatus::kOk);
  ASSERT_EQ(store.CreateDataFile(records::kInventoryDataFileName,
                                 static_cast<int>(records::kInventoryRecordLength)),
            StoreStatus::kOk);
  ASSERT_EQ(
      store.CreateKeyFile(records::kIsbnIndexFileName, static_cast<int>(records::kIsbnKeyLength)),
      StoreStatus::kOk);
  ASSERT_EQ(
      store.CreateKeyFile(records::kNameIndexFileName, static_cast<int>(records::kNameKeyLength)),
      StoreStatus::kOk);
}

TEST(TornKeyFile, NodeOneZeroedAtTheFirstStartIsDamageAndIsMadeAnew) {
  for (const char* name : {records::kCustomerIndexFileName, records::kIsbnIndexFileName}) {
    SCOPED_TRACE(name);
    platform::MemoryFileSystem memory;
    FirstStart(memory);
    std::string bytes = *memory.Contents(name);
    ASSERT_EQ(bytes.size(), 2u * kBlockSize);
    bytes.replace(kBlockSize, kBlockSize, std::string(kBlockSize, '\0'));
    memory.SetContents(name, bytes);

    const std::vector<Finding> findings = check::CheckShop(memory);
    EXPECT_TRUE(HasErrors(findings)) << FormatFindings(findings);
    EXPECT_NE(FormatFindings(findings).find(std::string("error: ") + name), std::string::npos)
        << FormatFindings(findings);

    RecordStore store(memory);
    const RebuildOutcome outcome =
        RebuildLostIndexes(memory, store, shop_stores::ShopStores(), "20260101-120000");
    ASSERT_EQ(outcome.status, StoreStatus::kOk) << outcome.problem;
    ASSERT_EQ(outcome.rebuilt.size(), 1u);
    EXPECT_EQ(outcome.rebuilt[0].file, name);
    EXPECT_EQ(outcome.rebuilt[0].found, StoreStatus::kFileDamaged);
    EXPECT_EQ(memory.Contents(KeptDamagedName(name, "20260101-120000")), bytes);
    EXPECT_FALSE(HasErrors(check::CheckShop(memory))) << FormatFindings(check::CheckShop(memory));
    // A second rebuild finds nothing to do.
    RecordStore again(memory);
    EXPECT_TRUE(RebuildLostIndexes(memory, again, shop_stores::ShopStores(), "20260101-120001")
                    .rebuilt.empty());
  }
}

}  // namespace
}  // namespace qm::store
