// A supplier's delivery file received as one delivery: a CSV text of ISBN, quantity, cost, title
// and price (a header row naming them may come first; without one the columns are in that
// order). Every row is checked and planned first; a sound file is then stored in ONE store
// transaction: the new titles added to the inventory, the delivery begun and finished in
// QMKDLVR.DAT, every quantity added to its item's stock and InventoryValue changed by the cost,
// as the receiving screen's F10 does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/import_rows.h"
#include "store/record_store.h"

namespace qm::exchange {

struct DeliveryImportOptions {
  std::string supplier;  // the items' source for the new titles, and the delivery's supplier
  std::string date;      // MM-DD-YYYY, HH:MM:SS: when the delivery is received
  std::string time;
  int32_t max_records = 0;  // the add limit of the inventory (ImportOptions::max_records)
  bool dry_run = false;
};

struct DeliveryImportReport {
  char separator = ',';
  Listed errors;    // "line N: ..."; any error: nothing was written
  Listed warnings;  // remarks on values stored all the same
  // What the delivery does, a line each: "new title 0451524934 Nineteen Eighty-Four: 3 copies at
  // 4.00" and "0140449132 The Odyssey: 2 copies added to 5 on hand".
  std::vector<std::string> lines;
  int new_titles = 0;
  int32_t delivery = 0;  // its number in QMKDLVR.DAT
  int64_t copies = 0;
  int64_t cost_cents = 0;
  bool written = false;  // on file (committed)
};

// The most bytes a delivery file may have: far beyond the largest delivery QMKDLVR.DAT holds.
inline constexpr size_t kMostDeliveryFileBytes = size_t{16} << 20;

// Checks and plans `csv` against the store (inventory slots open, no transaction open) and,
// without dry_run, stores it as described above. A delivery under way on the receiving screen,
// or a QMKDLVR.DAT that is damaged, refuses the file (an error of its own, not of a line).
DeliveryImportReport ImportDelivery(store::RecordStore& store, std::string_view csv,
                                    const DeliveryImportOptions& options);

}  // namespace qm::exchange
