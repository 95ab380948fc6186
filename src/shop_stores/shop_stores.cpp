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

namespace qm::shop_stores {

// Builds a fresh table on each call: two data files, each with its key files, their key lengths
// and a function that takes the key out of a record. Nothing is opened for it. The probe that
// follows goes through the same two data file names and judges by file size alone, without reading
// a record.
std::vector<store::StoreToRebuild> ShopStores() {
  return {
      {records::kCustomerDataFileName,
       {{records::kCustomerIndexFileName, static_cast<int>(records::kCustomerKeyLength),
         [](const std::string& record) { return records::CustomerKey(record); }}}},
      {records::kInventoryDataFileName,
       {{records::kIsbnIndexFileName, static_cast<int>(records::kIsbnKeyLength),
         [](const std::string& record) {
           return records::IsbnKey(std::string_view(record).substr(0, records::kIsbnKeyLength));
         }},
        {records::kNameIndexFileName, static_cast<int>(records::kNameKeyLength),
         [](const std::string& record) { return records::NameKey(record); }}}},
  };
}

bool ShopHasRecords(platform::FileSystem& files) {
  for (const char* name : {records::kCustomerDataFileName, records::kInventoryDataFileName}) {
    std::unique_ptr<platform::File> file;
    uint64_t size = 0;
    // A file no longer than its header counts as holding nothing, and so does one that is missing,
    // will not open or gives no size; the first longer one settles the answer.
    if (files.Exists(name) && files.OpenReadOnly(name, &file) == platform::IoStatus::kOk &&
        file->Size(&size) == platform::IoStatus::kOk && size > store::kDataHeaderSize) {
      return true;
    }
  }
  return false;
}

}  // namespace qm::shop_stores
