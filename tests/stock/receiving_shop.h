// What the receiving tests share: the register's shop with items that name their source, the
// keys that open the receiving screen, and the deliveries file read back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "deliveries/delivery_file.h"
#include "records/inventory_record.h"
#include "register_shop.h"
#include "shop_store.h"

namespace qm::stock::testing {

using cash_register::testing::ItemMember;
using cash_register::testing::RegisterShop;

inline constexpr const char* kOdyssey = "0140449132";
inline constexpr const char* kWinter = "0306406152";
// 9780451524935 is the barcode of 0451524934, a book the shop does not have.
inline constexpr const char* kNewBarcode = "9780451524935";
inline constexpr const char* kNewIsbn = "0451524934";

// An item with its source, cost and quantity on hand stored before the run.
inline void AddSourcedItem(platform::FileSystem& shop_files, const std::string& isbn,
                           const std::string& name, const std::string& source,
                           const std::string& cost, const std::string& on_hand) {
  harness::ShopStore files(shop_files);
  records::ItemFields fields = records::ItemFields::Blank();
  fields.Field(1) = isbn;
  fields.Field(2) = name;
  fields.Field(4) = source;
  fields.Field(6) = cost;
  fields.Field(7) = "12.00";
  fields.Field(10) = on_hand;
  for (int i = 0; i < records::kItemFieldCount; ++i) {
    fields.texts[i] = records::FitText(fields.texts[i], records::kItemFieldWidths[i]);
  }
  records::PackedItem packed = records::PackItem(fields);
  std::string key = packed.nameKey;
  ASSERT_EQ(
      files.store().AddRecord(records::NameIndex, records::kInventoryDataSlot, key, packed.record),
      store::StoreStatus::kOk);
  key = packed.isbnKey;
  ASSERT_EQ(files.store().AddKey(records::IsbnIndex, records::kInventoryDataSlot, key),
            store::StoreStatus::kOk);
}

// The two books of the receiving tests: The Odyssey (PENGUIN, cost 6.00, 5 on hand) and The Long
// Winter (HARPER, cost 8.00, 2 on hand).
inline void AddTwoBooks(platform::FileSystem& shop) {
  AddSourcedItem(shop, kOdyssey, "The Odyssey", "PENGUIN", "6.00", "5");
  AddSourcedItem(shop, kWinter, "The Long Winter", "HARPER", "8.00", "2");
}

// The stock menu's option 1 from the register's customer prompt.
inline void OpenReceiving(harness::Shop& shop) { shop.Type("Alt-K", "1", "Enter"); }

// The delivery under way and the counts of QMKDLVR.DAT between runs.
inline deliveries::DeliveriesState StoredDeliveries(harness::Shop& shop) {
  return deliveries::ReadDeliveries(shop.files());
}

inline std::string OnHand(RegisterShop& shop, const std::string& isbn) {
  return ItemMember(shop.StoredItem(isbn), &records::InventoryRecord::qtyOnHand);
}

}  // namespace qm::stock::testing
