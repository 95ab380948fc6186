// The value at cost of the inventory on hand, item by item in whole cents: what the utilities'
// option 7 writes as InventoryValue, and what an applied stock count writes there too.
#pragma once

#include <cstdint>
#include <string_view>

namespace qm::records {

// The value at cost of `quantity` copies of an item whose cost member reads `cost`, taken to
// whole cents (records::Cents).
int64_t ValueAtCost(double quantity, std::string_view cost);

// The sum over item records, each item taken to whole cents on its own before it is added; far
// beyond anything the member can hold, the sum stops growing rather than wrapping around.
class InventoryValueSum {
 public:
  // Adds qtyOnHand x cost of one record text of QMKINVN.DAT.
  void Add(std::string_view record);
  int64_t cents() const { return total_; }

 private:
  int64_t total_ = 0;
};

}  // namespace qm::records
