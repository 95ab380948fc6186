// The shop's two stores as the check and the rebuild of lost indexes see them: each data file with
// its key files, and the key every record has in each of them.
#pragma once

#include <vector>

#include "store/key_rebuild.h"

namespace qm::records {

// The customers (QMKCUST.DAT with QMKCUST.KEY) and the inventory (QMKINVN.DAT with QMKINVN1.KEY
// and QMKINVN2.KEY), in that order.
std::vector<store::StoreToRebuild> ShopStores();

}  // namespace qm::records
