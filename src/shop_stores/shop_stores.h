// The shop's two stores as the check, the rebuild of lost indexes and start-up see them: each data
// file with its key files, the key every record has in each of them, and whether they hold records.
#pragma once

#include <vector>

#include "platform/file_system.h"
#include "store/key_rebuild.h"

namespace qm::shop_stores {

// The customers (QMKCUST.DAT with QMKCUST.KEY) and the inventory (QMKINVN.DAT with QMKINVN1.KEY
// and QMKINVN2.KEY), in that order.
std::vector<store::StoreToRebuild> ShopStores();

// True when the item or the customer file has held records: a folder where QMKCNFG.DAT is empty
// or missing beside them is no new shop. It only reads.
bool ShopHasRecords(platform::FileSystem& files);

}  // namespace qm::shop_stores
