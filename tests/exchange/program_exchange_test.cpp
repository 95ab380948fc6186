// The commands and the program on the same shop: what the clerk types is exported, what is
// imported is what the clerk then sees, and changes still in the store's log count.
#include <gtest/gtest.h>

#include "exchange_shop.h"
#include "records/inventory_record.h"
#include "shop_store.h"

namespace qm::exchange::testing {
namespace {

TEST(ProgramAndExchange, TypedItemsAreExportedAndImportedPricesAreShown) {
  ExchangeShop shop;
  // F1 on an empty inventory goes straight into Add; Enter on the last field saves.
  shop.Type("F1", "0306406152", "Enter", "A Tale of Two Cities", "Enter", "Dickens", "Enter",
            "PENGUIN", "Enter", "PO-1", "Enter", "4.50", "Enter", "9.95", "Enter", "Enter",
            "Nice copy", "Enter", "12", "Enter", "3", "Enter", "Enter", "Enter");
  shop.Run();
  const Ran exported = shop.Export({"inventory"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, std::string(kInventoryHeader) +
                              "0306406152,978-0306406157,A Tale of Two Cities,Dickens,PENGUIN,PO-1,"
                              "4.50,9.95,,Nice copy,12,3,,\r\n");

  const Ran imported = shop.Import(
      {"inventory", shop.WriteCsv("prices.csv", "ISBN-13,Price\r\n978-0-306-40615-7,10.95\r\n")});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "Added 0, updated 1, 0 unchanged.\n");
  shop.Type("F1").Then([&] {
    EXPECT_EQ(shop.Field(2), records::FitText("A Tale of Two Cities", 50)) << shop.Screen();
    EXPECT_EQ(shop.Field(6), "4.50  ");
    EXPECT_EQ(shop.Field(7), "10.95 ");
  });
  shop.Run();
  EXPECT_EQ(shop.Check(), "The shop's files are sound.\n");
}

TEST(ProgramAndExchange, ChangesStillInTheStoresLogAreExported) {
  ExchangeShop shop;
  {
    // A change committed to the log and not yet written back, as a killed program leaves it.
    store::RecordStore store(shop.files());
    ASSERT_EQ(store.OpenDataFile(records::kInventoryDataFileName, records::kInventoryDataSlot),
              store::StoreStatus::kOk);
    ASSERT_EQ(store.OpenKeyFile(records::kIsbnIndexFileName, records::IsbnIndex),
              store::StoreStatus::kOk);
    records::ItemFields fields = records::ItemFields::Blank();
    fields.Field(1) = "0140449132";
    fields.Field(2) = "Crime and Punishment";
    records::PackedItem item = records::PackItem(fields);
    ASSERT_EQ(
        store.AddRecord(records::IsbnIndex, records::kInventoryDataSlot, item.isbnKey, item.record),
        store::StoreStatus::kOk);
    ASSERT_EQ(store.FlushKeyFile(records::IsbnIndex, -1), store::StoreStatus::kOk);
  }
  const std::map<std::string, std::string> before = shop.AllFileBytes();
  ASSERT_GT(before.at("QMKSTORE.LOG").size(), 32u) << "the change is in the log only";
  const Ran exported = shop.Export({"inventory"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, std::string(kInventoryHeader) +
                              "0140449132,978-0140449136,Crime and Punishment,,,,,,,,,,,\r\n");
  EXPECT_EQ(shop.AllFileBytes(), before) << "the export writes nothing back";
}

}  // namespace
}  // namespace qm::exchange::testing
