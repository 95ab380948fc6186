// The shop's stores: which key files index which data file, and each record's keys.
#include "records/shop_stores.h"

#include <string>
#include <string_view>

#include "records/customer_record.h"
#include "records/inventory_record.h"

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

}  // namespace qm::records
