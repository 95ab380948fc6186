// Finishing a delivery: its copies added to the stock, the value of the inventory changed by what
// they cost, and the finished entry appended, all in the one store transaction the caller holds
// open, so that a kill before its commit leaves the delivery under way and one after it the whole
// delivery on file, never added twice. Screen-free: the receiving screen runs it inside its
// change, the delivery import inside the import's transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "deliveries/delivery_file.h"
#include "store/record_store.h"

namespace qm::deliveries {

// The finished entry of a delivery under way, made on `date` at `time`.
DeliveryEntry FinishedEntry(const DeliveryUnderWay& delivery, const std::string& date,
                            const std::string& time);

// The quantity on hand text (5 characters) with `added` copies more, or nothing when it no
// longer fits its member.
std::optional<std::string> AddedQuantity(std::string_view on_hand, int64_t added);

// Changes record 1's InventoryValue by the cents given, inside the open transaction: empty when
// done, otherwise what failed.
using ValueChange = std::function<std::string(int64_t cents)>;

// The steps of finishing, inside the store transaction the caller has begun, through the store's
// files (`file` opened through them before the transaction began): each line's quantity added to
// its item's qtyOnHand, `change_value` given the delivery's cost, then `finished` appended.
// Empty when every step went well; otherwise what failed ("ISBN 0306406152 is not on file"),
// and the caller rolls the transaction back.
std::string ApplyDelivery(store::RecordStore& store, DeliveryFile& file,
                          const DeliveryEntry& finished, const ValueChange& change_value);

// An entry's append in words: empty when it went well.
std::string AppendEntry(DeliveryFile& file, const DeliveryEntry& entry);

}  // namespace qm::deliveries
