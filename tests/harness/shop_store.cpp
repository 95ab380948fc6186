// The record store over a shop's files, opened as the program opens them.
#include "shop_store.h"

#include <gtest/gtest.h>

#include "records/customer_record.h"
#include "records/inventory_record.h"

namespace qm::harness {

using records::CustomerIndex;
using records::IsbnIndex;
using records::kCustomerDataSlot;
using records::kInventoryDataSlot;
using records::NameIndex;
using store::StoreStatus;

void ExpectCreated(StoreStatus s) {
  // The failure text carries the status number. Being an EXPECT, it lets the constructor go on to
  // the other files.
  EXPECT_TRUE(s == StoreStatus::kOk || s == StoreStatus::kFileExists) << store::StatusNumber(s);
}

ShopStore::ShopStore(platform::FileSystem& files) : store_(files) {
  // All creates come before the opens, so the opens work on an empty folder as well as on one that
  // an earlier run has filled.
  ExpectCreated(
      store_.CreateDataFile(records::kCustomerDataFileName, records::kCustomerRecordLength));
  ExpectCreated(store_.CreateKeyFile(records::kCustomerIndexFileName, records::kCustomerKeyLength));
  ExpectCreated(
      store_.CreateDataFile(records::kInventoryDataFileName, records::kInventoryRecordLength));
  ExpectCreated(store_.CreateKeyFile(records::kIsbnIndexFileName, records::kIsbnKeyLength));
  ExpectCreated(store_.CreateKeyFile(records::kNameIndexFileName, records::kNameKeyLength));
  // Data slots and key slots are numbered separately. Customers take one of each; inventory takes
  // one data slot and two key slots, for its ISBN and name indexes.
  EXPECT_EQ(store_.OpenDataFile(records::kCustomerDataFileName, kCustomerDataSlot),
            StoreStatus::kOk);
  EXPECT_EQ(store_.OpenKeyFile(records::kCustomerIndexFileName, CustomerIndex), StoreStatus::kOk);
  EXPECT_EQ(store_.OpenDataFile(records::kInventoryDataFileName, kInventoryDataSlot),
            StoreStatus::kOk);
  EXPECT_EQ(store_.OpenKeyFile(records::kIsbnIndexFileName, IsbnIndex), StoreStatus::kOk);
  EXPECT_EQ(store_.OpenKeyFile(records::kNameIndexFileName, NameIndex), StoreStatus::kOk);
}

// The closes write the headers, so let a ShopStore go out of scope before the shop runs or its
// files are read back.
ShopStore::~ShopStore() {
  // A test that leaves the files damaged checks them itself; closing is all that is left.
  static_cast<void>(store_.CloseKeyFile(CustomerIndex));
  static_cast<void>(store_.CloseDataFile(kCustomerDataSlot));
  static_cast<void>(store_.CloseDataFile(kInventoryDataSlot));
  static_cast<void>(store_.CloseKeyFile(IsbnIndex));
  static_cast<void>(store_.CloseKeyFile(NameIndex));
}

}  // namespace qm::harness
