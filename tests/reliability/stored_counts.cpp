// Reading the shop's records back.
#include "stored_counts.h"

#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "store/record_store.h"

namespace qm::reliability {
namespace {

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

StoredShop ReadStoredShop(platform::FileSystem& files) {
  using store::StoreStatus;
  StoredShop shop;
  store::RecordStore store(files);
  shop.opened =
      store.OpenDataFile(records::kCustomerDataFileName, records::kCustomerDataSlot) ==
          StoreStatus::kOk &&
      store.OpenKeyFile(records::kCustomerIndexFileName, records::CustomerIndex) ==
          StoreStatus::kOk &&
      store.OpenDataFile(records::kInventoryDataFileName, records::kInventoryDataSlot) ==
          StoreStatus::kOk &&
      store.OpenKeyFile(records::kIsbnIndexFileName, records::IsbnIndex) == StoreStatus::kOk &&
      store.OpenKeyFile(records::kNameIndexFileName, records::NameIndex) == StoreStatus::kOk;
  std::string key, record;
  // A walk never takes more steps than a key file can hold keys; damage cannot make it spin.
  constexpr int kMostSteps = 1 << 20;
  int steps = 0;
  for (StoreStatus s = store.GetFirst(records::IsbnIndex, records::kInventoryDataSlot, key, record);
       s == StoreStatus::kOk && ++steps < kMostSteps;
       s = store.GetNext(records::IsbnIndex, records::kInventoryDataSlot, key, record)) {
    shop.isbns.push_back(Trimmed(key));
    shop.items.push_back(record);
  }
  steps = 0;
  for (StoreStatus s =
           store.GetFirst(records::CustomerIndex, records::kCustomerDataSlot, key, record);
       s == StoreStatus::kOk && ++steps < kMostSteps;
       s = store.GetNext(records::CustomerIndex, records::kCustomerDataSlot, key, record)) {
    shop.customers.push_back(Trimmed(key));
  }
  // The files are let go without closing, so nothing is written back.
  return shop;
}

}  // namespace qm::reliability
