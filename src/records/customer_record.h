// The customer record (196 bytes in QMKCUST.DAT), its layout table, the thirteen edit texts of
// the customer screen and the unique upper-cased name key.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "records/name_suffix.h"
#include "records/record_layout.h"
#include "records/text.h"

namespace qm::records {

inline constexpr size_t kCustomerRecordLength = 196;
inline constexpr size_t kCustomerKeyLength = 31;
inline constexpr size_t kCustomerNameWidth = 30;
// The record store's slots of the customers.
inline constexpr int kCustomerDataSlot = 0;
inline constexpr int CustomerIndex = 0;  // key slot of the customer keys
inline constexpr const char* kCustomerDataFileName = "QMKCUST.DAT";
inline constexpr const char* kCustomerIndexFileName = "QMKCUST.KEY";

// The reserved customers the cash register looks up by name.
inline constexpr const char* kCashCustomerName = "! CASH";
inline constexpr const char* kPaidOutCustomerName = "! PAID-OUT";
inline constexpr const char* kReceivedOnAccountCustomerName = "! REC'D ACCT";

// One customer, member by member (each member fitted to its width when packed).
struct CustomerRecord {
  std::string customerName;
  std::string nameSuffix;
  std::string streetAddress;
  std::string city;
  std::string state;
  std::string zipCode;
  std::string zipExtension;
  std::string phoneArea;
  std::string phoneExchange;
  std::string phoneLine;
  std::string note;
  std::string totalPurchases;
  std::string lastPurchaseDate;
  std::string lastPurchaseAmount;
};

struct CustomerMember {
  std::string CustomerRecord::*member;
  std::string_view name;
  Span span;  // 0-based offset and width in the record text
};

// The layout of the record text, in order; the members follow each other without separators.
inline constexpr std::array<CustomerMember, 14> kCustomerLayout = {{
    {&CustomerRecord::customerName, "customerName", {0, 30}},
    {&CustomerRecord::nameSuffix, "nameSuffix", {30, 1}},
    {&CustomerRecord::streetAddress, "streetAddress", {31, 36}},
    {&CustomerRecord::city, "city", {67, 16}},
    {&CustomerRecord::state, "state", {83, 2}},
    {&CustomerRecord::zipCode, "zipCode", {85, 5}},
    {&CustomerRecord::zipExtension, "zipExtension", {90, 4}},
    {&CustomerRecord::phoneArea, "phoneArea", {94, 3}},
    {&CustomerRecord::phoneExchange, "phoneExchange", {97, 3}},
    {&CustomerRecord::phoneLine, "phoneLine", {100, 4}},
    {&CustomerRecord::note, "note", {104, 69}},
    {&CustomerRecord::totalPurchases, "totalPurchases", {173, 8}},
    {&CustomerRecord::lastPurchaseDate, "lastPurchaseDate", {181, 8}},
    {&CustomerRecord::lastPurchaseAmount, "lastPurchaseAmount", {189, 7}},
}};

// Where a member lies in the record text, for reading or rewriting one member in place
// (SpanText, PutSpan): for example CustomerSpan(&CustomerRecord::totalPurchases).
constexpr Span CustomerSpan(std::string CustomerRecord::*member) {
  return SpanIn(kCustomerLayout, member);
}

// The record text's members (a missing tail reads as blanks) and the record text of the members,
// each fitted to its width (196 bytes).
CustomerRecord ParseCustomerRecord(std::string_view text);
std::string FormatCustomerRecord(const CustomerRecord& record);

// The thirteen edit texts of one customer, the fields 1 to 13 of the customer screen: name
// (without the suffix), street address, city, state, zip code, zip extension, phone area,
// exchange and line, note, total purchases, last purchase date, last purchase amount.
inline constexpr int kCustomerFieldCount = 13;
inline constexpr std::array<size_t, kCustomerFieldCount> kCustomerFieldWidths = {
    30, 36, 16, 2, 5, 4, 3, 3, 4, 69, 8, 8, 7};
struct CustomerFields {
  std::array<std::string, kCustomerFieldCount> texts;  // texts[0] is field 1

  // Field `number`, counted from 1 as on the screen.
  std::string& Field(int number) { return texts.at(number - 1); }
  const std::string& Field(int number) const { return texts.at(number - 1); }

  // Every text filled with blanks to its width.
  static CustomerFields Blank();
};

// The edit texts of a record text: field 1 is positions 1-30 (the suffix is left out), the others
// the members at their positions. A short text reads as if blank-filled to 196.
CustomerFields UnpackCustomer(std::string_view record);

// A record built from edit texts, with its key.
struct PackedCustomer {
  std::string record;  // 196 bytes
  std::string key;     // 31 bytes
};

// Field 1 := its first 30 characters followed by "~"; key := that upper-cased (a to z only);
// record := field 1 (31 characters) followed by fields 2 to 13. Each field is fitted to its
// width first, so the record is always 196 bytes and every member at its place.
PackedCustomer PackCustomer(const CustomerFields& fields);

// The key of a record text: positions 1 to 31 (name and suffix) upper-cased. It rebuilds the key
// of any stored customer.
std::string CustomerKey(std::string_view record);

// Moves a packed customer on to the next suffix code after its key was refused (kKeyExists): the
// suffix at position 31 of both the record and the key becomes the next code; nothing else
// changes. False, and nothing changes, when the suffix is already 255 (all 130 codes taken).
bool AdvanceCustomerSuffix(PackedCustomer& customer);

}  // namespace qm::records
