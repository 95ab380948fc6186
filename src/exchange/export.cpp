// Writing the inventory and the customers as CSV, walking an index from its first key.
#include "exchange/export.h"

#include <span>
#include <vector>

#include "exchange/columns.h"
#include "exchange/csv.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"

namespace qm::exchange {

namespace {

using store::StoreStatus;

// Builds a whole CSV text in memory from one index of the store. The header and every record go
// through the same column list, so values line up with their headings. The two public functions
// only choose the columns, the key slot and the data slot. The caller's text is replaced only
// after the walk has reached its end, so a failed read leaves it as it was.
StoreStatus ExportIndex(store::RecordStore& store, std::span<const Column> columns, int key_slot,
                        int data_slot, std::string* csv) {
  std::vector<std::string> fields;
  for (const Column& column : columns) fields.emplace_back(column.header);
  std::string out = CsvRecord(fields);
  std::string key, record;
  StoreStatus status = store.GetFirst(key_slot, data_slot, key, record);
  while (status == StoreStatus::kOk) {
    fields.clear();
    for (const Column& column : columns) fields.push_back(ExportValue(column, record));
    out += CsvRecord(fields);
    status = store.GetNext(key_slot, data_slot, key, record);
  }
  // Running out of records is how a good walk ends; an empty file yields just the header.
  if (status != StoreStatus::kEndOfFile && status != StoreStatus::kEmptyFile) return status;
  *csv = std::move(out);
  return StoreStatus::kOk;
}

}  // namespace

StoreStatus ExportInventory(store::RecordStore& store, std::string* csv) {
  return ExportIndex(store, InventoryColumns(), records::IsbnIndex, records::kInventoryDataSlot,
                     csv);
}

StoreStatus ExportCustomers(store::RecordStore& store, std::string* csv) {
  return ExportIndex(store, CustomerColumns(), records::CustomerIndex, records::kCustomerDataSlot,
                     csv);
}

}  // namespace qm::exchange
