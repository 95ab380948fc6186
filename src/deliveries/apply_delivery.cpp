// Finishing a delivery inside the caller's store transaction.
#include "deliveries/apply_delivery.h"

#include "records/inventory_record.h"
#include "records/text.h"

namespace qm::deliveries {

namespace {

using records::IsbnIndex;
using records::kInventoryDataSlot;
using store::StoreStatus;

constexpr records::Span kQuantitySpan = records::ItemSpan(&records::InventoryRecord::qtyOnHand);

std::string Trimmed(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace

// Copies and cost are worked out from the same lines the entry carries, because reading the file
// back adds them up again and takes a difference for damage.
DeliveryEntry FinishedEntry(const DeliveryUnderWay& delivery, const std::string& date,
                            const std::string& time) {
  DeliveryEntry entry;
  entry.delivery = delivery.delivery;
  entry.kind = EntryKind::kFinished;
  entry.date = date;
  entry.time = time;
  entry.supplier = delivery.supplier;
  entry.lines = delivery.lines;
  entry.copies = CopiesOf(delivery.lines);
  entry.costCents = CostOf(delivery.lines);
  return entry;
}

// The old text is rounded to a whole number before adding, so 7 on hand and 12 added give 19, set
// to the right in five characters. The width test counts a minus sign too: 99999 fits, 100000 and
// -12345 give nothing.
std::optional<std::string> AddedQuantity(std::string_view on_hand, int64_t added) {
  const int64_t whole = records::RoundToWhole(records::TextValue(on_hand)) + added;
  const std::string text = std::to_string(whole);
  if (text.size() > kQuantitySpan.width) return std::nullopt;
  return records::RightAlign(whole, kQuantitySpan.width);
}

std::string AppendEntry(DeliveryFile& file, const DeliveryEntry& entry) {
  platform::IoStatus io = platform::IoStatus::kOk;
  return AppendFailure(file.Append(entry, &io));
}

// Stops at the first failure and undoes nothing itself: quantities already written for earlier
// lines stay in the open transaction until the caller rolls it back.
std::string ApplyDelivery(store::RecordStore& store, DeliveryFile& file,
                          const DeliveryEntry& finished, const ValueChange& change_value) {
  for (const DeliveryLine& line : finished.lines) {
    const std::string isbn = "ISBN " + Trimmed(line.isbn);
    std::string key = records::IsbnKey(line.isbn);
    std::string record;
    StoreStatus status = store.FindRecord(IsbnIndex, kInventoryDataSlot, key, record);
    if (status == StoreStatus::kKeyNotFound || status == StoreStatus::kEmptyFile) {
      return isbn + " is not on file";
    }
    if (status != StoreStatus::kOk) return isbn + " could not be read";
    const std::optional<std::string> quantity =
        AddedQuantity(records::SpanText(record, kQuantitySpan), line.quantity);
    if (!quantity) return isbn + ": the quantity on hand would be too large";
    // UpdateRecord is given no key, so it depends on the FindRecord above for its place. Only the
    // quantity's characters change; the rest of the record goes back as it was read.
    records::PutSpan(record, kQuantitySpan, *quantity);
    if (store.UpdateRecord(kInventoryDataSlot, record) != StoreStatus::kOk) {
      return isbn + " could not be written";
    }
  }
  // The value and the entry come after all the lines, so an ISBN that is not on file ends the work
  // before either is touched.
  if (std::string failed = change_value(finished.costCents); !failed.empty()) return failed;
  return AppendEntry(file, finished);
}

}  // namespace qm::deliveries
