// The shop's stores: which key files index which data file, each record's keys, and whether
// the data files hold records.
#include "shop_stores/shop_stores.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "store/data_file.h"

namespace qm::records {

std::vector<store::StoreToRebuild> ShopStores() {
  return {
      {kCustomerDataFileName,
       {{kCustomerIndexFileName, static_cast<int>(kCustomerKeyLength),
         [](const std::string& record) { return CustomerKey(record); }}}},
      {kInventoryDataFileName,
       {{kIsbnIndexFileName, static_cast<int>(kIsbnKeyLength),
         [](const std::string& record) {
           return IsbnKey(std::string_view(record).substr(0, kIsbnKeyLength));
         }},
        {kNameIndexFileName, static_cast<int>(kNameKeyLength),
         [](const std::string& record) { return NameKey(record); }}}},
  };
}

bool ShopHasRecords(platform::FileSystem& files) {
  for (const char* name : {kCustomerDataFileName, kInventoryDataFileName}) {
    std::unique_ptr<platform::File> file;
    uint64_t size = 0;
    if (files.Exists(name) && files.OpenReadOnly(name, &file) == platform::IoStatus::kOk &&
        file->Size(&size) == platform::IoStatus::kOk && size > store::kDataHeaderSize) {
      return true;
    }
  }
  return false;
}

}  // namespace qm::records
