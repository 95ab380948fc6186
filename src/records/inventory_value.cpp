// The value at cost of the inventory on hand.
#include "records/inventory_value.h"

#include <cstdint>

#include "records/inventory_record.h"
#include "records/money.h"
#include "records/text.h"

namespace qm::records {

int64_t ValueAtCost(double quantity, std::string_view cost) {
  // Rounding comes once, after the multiplication: 3 copies at "12.50" make 37.5 dollars, so 3750
  // cents.
  return Cents(quantity * TextValue(cost));
}

void InventoryValueSum::Add(std::string_view record) {
  const int64_t cents = Cents(TextValue(SpanText(record, ItemSpan(&InventoryRecord::qtyOnHand))) *
                              TextValue(SpanText(record, ItemSpan(&InventoryRecord::cost))));
  // On overflow the builtin has already stored the wrapped sum, so total_ must be overwritten;
  // both addends then share a sign, and cents picks the limit.
  if (__builtin_add_overflow(total_, cents, &total_)) total_ = cents < 0 ? INT64_MIN : INT64_MAX;
}

}  // namespace qm::records
