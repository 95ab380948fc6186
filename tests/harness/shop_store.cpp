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

ShopStore::ShopStore(platform::FileSystem& files) : store_(files) {
  store_.CreateDataFile(records::kCustomerDataFileName, records::kCustomerRecordLength);
  store_.CreateKeyFile(records::kCustomerIndexFileName, records::kCustomerKeyLength);
  store_.CreateDataFile(records::kInventoryDataFileName, records::kInventoryRecordLength);
  store_.CreateKeyFile(records::kIsbnIndexFileName, records::kIsbnKeyLength);
  store_.CreateKeyFile(records::kNameIndexFileName, records::kNameKeyLength);
  EXPECT_EQ(store_.OpenDataFile(records::kCustomerDataFileName, kCustomerDataSlot),
            StoreStatus::kOk);
  EXPECT_EQ(store_.OpenKeyFile(records::kCustomerIndexFileName, CustomerIndex), StoreStatus::kOk);
  EXPECT_EQ(store_.OpenDataFile(records::kInventoryDataFileName, kInventoryDataSlot),
            StoreStatus::kOk);
  EXPECT_EQ(store_.OpenKeyFile(records::kIsbnIndexFileName, IsbnIndex), StoreStatus::kOk);
  EXPECT_EQ(store_.OpenKeyFile(records::kNameIndexFileName, NameIndex), StoreStatus::kOk);
}

ShopStore::~ShopStore() {
  store_.CloseKeyFile(CustomerIndex);
  store_.CloseDataFile(kCustomerDataSlot);
  store_.CloseDataFile(kInventoryDataSlot);
  store_.CloseKeyFile(IsbnIndex);
  store_.CloseKeyFile(NameIndex);
}

}  // namespace qm::harness
