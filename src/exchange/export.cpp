// Writing the inventory and the customers as CSV, walking an index from its first key.
#include "exchange/export.h"

#include <span>
#include <sstream>
#include <vector>

#include "exchange/columns.h"
#include "exchange/csv.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"

namespace qm::exchange {

namespace {

using store::StoreStatus;

// Shared by both exports: the columns decide the fields and the key slot decides the order of the
// rows. The header is written before the first read, so an empty file still gives a header.
StoreStatus ExportIndex(store::RecordStore& store, std::span<const Column> columns, int key_slot,
                        int data_slot, std::ostream& out) {
  std::vector<std::string> fields;
  for (const Column& column : columns) fields.emplace_back(column.header);
  out << CsvRecord(fields);
  std::string key, record;
  StoreStatus status = store.GetFirst(key_slot, data_slot, key, record);
  while (status == StoreStatus::kOk) {
    fields.clear();
    for (const Column& column : columns) fields.push_back(ExportValue(column, record));
    out << CsvRecord(fields);
    status = store.GetNext(key_slot, data_slot, key, record);
  }
  // Running off the end and finding no records are the normal ways to finish. Any other status
  // goes to the caller, with the rows before it already in the stream.
  if (status != StoreStatus::kEndOfFile && status != StoreStatus::kEmptyFile) return status;
  return StoreStatus::kOk;
}

// The text is collected aside and handed over only on success, so a failed read leaves *csv as it
// was.
StoreStatus IntoText(StoreStatus (*exporter)(store::RecordStore&, std::ostream&),
                     store::RecordStore& store, std::string* csv) {
  std::ostringstream out;
  const StoreStatus status = exporter(store, out);
  if (status == StoreStatus::kOk) *csv = out.str();
  return status;
}

}  // namespace

StoreStatus ExportInventory(store::RecordStore& store, std::ostream& out) {
  return ExportIndex(store, InventoryColumns(), records::IsbnIndex, records::kInventoryDataSlot,
                     out);
}

StoreStatus ExportCustomers(store::RecordStore& store, std::ostream& out) {
  return ExportIndex(store, CustomerColumns(), records::CustomerIndex, records::kCustomerDataSlot,
                     out);
}

StoreStatus ExportInventory(store::RecordStore& store, std::string* csv) {
  // The name is overloaded; the parameter type of IntoText selects the stream version, so this
  // does not call itself.
  return IntoText(ExportInventory, store, csv);
}

StoreStatus ExportCustomers(store::RecordStore& store, std::string* csv) {
  return IntoText(ExportCustomers, store, csv);
}

}  // namespace qm::exchange
