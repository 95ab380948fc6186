// The customer record: its members, its edit texts and its key.
#include "records/customer_record.h"

namespace qm::records {

namespace {

// The build stops here if the layout table leaves a gap or its members do not add up to the record
// length, or if the screen's widths stray from the layout, where the suffix is the one member
// without a field.
static_assert(LayoutIsContiguous(kCustomerLayout, kCustomerRecordLength));
static_assert(FieldsFollowLayout(kCustomerLayout, kCustomerFieldWidths,
                                 &CustomerRecord::nameSuffix));

// Serves the key as well as the record, because the key starts at the record's first byte: offset
// 30 in both.
constexpr size_t kSuffixOffset = kCustomerNameWidth;
static_assert(CustomerSpan(&CustomerRecord::nameSuffix).offset == kSuffixOffset);

}  // namespace

CustomerRecord ParseCustomerRecord(std::string_view text) {
  return ParseMembers<CustomerRecord>(kCustomerLayout, text, kCustomerRecordLength, ' ');
}

std::string FormatCustomerRecord(const CustomerRecord& record) {
  return FormatMembers(kCustomerLayout, record);
}

CustomerFields CustomerFields::Blank() { return {BlankFields(kCustomerFieldWidths)}; }

CustomerFields UnpackCustomer(std::string_view record) {
  return {UnpackFields<kCustomerFieldCount>(kCustomerLayout, record, kCustomerRecordLength,
                                            &CustomerRecord::nameSuffix)};
}

PackedCustomer PackCustomer(const CustomerFields& fields) {
  PackedCustomer customer;
  // No edit text holds the suffix, so it is put in here behind field 1, and the loop goes on from
  // the second field.
  customer.record = FitText(fields.texts[0], kCustomerNameWidth) + static_cast<char>(kFirstSuffix);
  for (int i = 1; i < kCustomerFieldCount; ++i) {
    customer.record += FitText(fields.texts[i], kCustomerFieldWidths[i]);
  }
  customer.key = CustomerKey(customer.record);
  return customer;
}

std::string CustomerKey(std::string_view record) {
  return UpperCase(FitText(record.substr(0, kCustomerKeyLength), kCustomerKeyLength));
}

bool AdvanceCustomerSuffix(PackedCustomer& customer) {
  // Both sizes are checked before either text is written, so a refusal cannot leave record and key
  // with different suffixes.
  if (customer.record.size() <= kSuffixOffset || customer.key.size() != kCustomerKeyLength) {
    return false;
  }
  const std::optional<char> next = NextSuffix(customer.record[kSuffixOffset]);
  if (!next) return false;
  customer.record[kSuffixOffset] = *next;
  customer.key[kSuffixOffset] = *next;
  return true;
}

}  // namespace qm::records
