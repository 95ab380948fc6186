// The shop's files as CSV: a header row, then one row per record in key order.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "store/record_store.h"

namespace qm::exchange {

// The inventory in ISBN order (the items' key, then its ISBN-13 and every member), and the
// customers in name order. The store must have the usual slots open (inventory: data slot 1 with
// key slot 1; customers: data slot 0 with key slot 0). Answers 0 with *csv the whole text (the
// header alone for an empty file), or the status of the read that failed.
store::StoreStatus ExportInventory(store::RecordStore& store, std::string* csv);
store::StoreStatus ExportCustomers(store::RecordStore& store, std::string* csv);
// The same written to `out` row by row, holding one row at a time; a failed read leaves the rows
// before it written.
store::StoreStatus ExportInventory(store::RecordStore& store, std::ostream& out);
store::StoreStatus ExportCustomers(store::RecordStore& store, std::ostream& out);

// Cents as a plain decimal for a spreadsheet: "13.95", "-0.50", "0.00".
std::string PlainDecimal(int64_t cents);

}  // namespace qm::exchange
