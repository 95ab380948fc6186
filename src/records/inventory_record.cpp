// The inventory item record: its members, its edit texts and its keys.
#include "records/inventory_record.h"

namespace qm::records {

namespace {

static_assert(LayoutIsContiguous(kInventoryLayout, kInventoryRecordLength));
static_assert(FieldsFollowLayout(kInventoryLayout, kItemFieldWidths, &InventoryRecord::nameSuffix));

// Skips the 10 ISBN characters and takes 51: the name at offsets 10 to 59 and the suffix at 60.
constexpr Span kNameAndSuffix{10, kNameKeyLength};
constexpr size_t kSuffixOffset = 60;
static_assert(ItemSpan(&InventoryRecord::nameSuffix).offset == kSuffixOffset);

}  // namespace

InventoryRecord ParseInventoryRecord(std::string_view text) {
  return ParseMembers<InventoryRecord>(kInventoryLayout, text, kInventoryRecordLength, ' ');
}

std::string FormatInventoryRecord(const InventoryRecord& record) {
  return FormatMembers(kInventoryLayout, record);
}

ItemFields ItemFields::Blank() { return {BlankFields(kItemFieldWidths)}; }

ItemFields UnpackItem(std::string_view record) {
  return {UnpackFields<kItemFieldCount>(kInventoryLayout, record, kInventoryRecordLength,
                                        &InventoryRecord::nameSuffix)};
}

PackedItem PackItem(const ItemFields& fields) {
  PackedItem item;
  // The record takes its ISBN from the key, so the stored ISBN is upper-cased too, while the
  // stored name keeps the case it was typed in.
  item.isbnKey = IsbnKey(fields.texts[0]);
  item.record = item.isbnKey + FitText(fields.texts[1], kItemFieldWidths[1]) +
                static_cast<char>(kFirstSuffix);
  for (int i = 2; i < kItemFieldCount; ++i) {
    item.record += FitText(fields.texts[i], kItemFieldWidths[i]);
  }
  // Cut out of the finished record, so the name and its suffix must already be in place.
  item.nameKey = NameKey(item.record);
  return item;
}

std::string IsbnKey(std::string_view isbn) { return UpperCase(FitText(isbn, kIsbnKeyLength)); }

std::string NameKey(std::string_view record) {
  return UpperCase(FitText(SpanText(record, kNameAndSuffix), kNameKeyLength));
}

bool AdvanceItemSuffix(PackedItem& item) {
  // Both texts must reach their suffix position before anything is written; the two assignments
  // below index without a check of their own.
  if (item.record.size() <= kSuffixOffset || item.nameKey.size() != kNameKeyLength) return false;
  const std::optional<char> next = NextSuffix(item.record[kSuffixOffset]);
  if (!next) return false;
  item.record[kSuffixOffset] = *next;
  // The name key starts at record offset 10, so the suffix at record offset 60 is at 50 here. The
  // ISBN key holds no suffix and stays as it is.
  item.nameKey[kNameKeyLength - 1] = *next;
  return true;
}

bool OnSale(std::string_view record) {
  return TextValue(SpanText(record, ItemSpan(&InventoryRecord::salePrice))) > 0;
}

bool NeedsReordering(std::string_view record) {
  // Equality counts: 3 on hand with a reorder level of 3 gives true, 4 on hand gives false.
  return TextValue(SpanText(record, ItemSpan(&InventoryRecord::qtyOnHand))) <=
         TextValue(SpanText(record, ItemSpan(&InventoryRecord::reorderLevel)));
}

}  // namespace qm::records
