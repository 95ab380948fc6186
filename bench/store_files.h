// The shop's five store files, empty, as the first start of a shop leaves them.
#pragma once

#include "bench_setup.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "store/record_store.h"

namespace qm::bench {

inline void CreateStoreFiles(store::RecordStore& store) {
  QM_BENCH_REQUIRE_CREATED(
      store.CreateDataFile(records::kCustomerDataFileName, records::kCustomerRecordLength));
  QM_BENCH_REQUIRE_CREATED(
      store.CreateKeyFile(records::kCustomerIndexFileName, records::kCustomerKeyLength));
  QM_BENCH_REQUIRE_CREATED(
      store.CreateDataFile(records::kInventoryDataFileName, records::kInventoryRecordLength));
  QM_BENCH_REQUIRE_CREATED(
      store.CreateKeyFile(records::kIsbnIndexFileName, records::kIsbnKeyLength));
  QM_BENCH_REQUIRE_CREATED(
      store.CreateKeyFile(records::kNameIndexFileName, records::kNameKeyLength));
}

}  // namespace qm::bench
