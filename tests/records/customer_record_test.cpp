// The customer record: layout, edit texts, its key and the suffix rule.
#include "records/customer_record.h"

#include <gtest/gtest.h>

#include <string>

#include "records/money.h"

namespace qm::records {
namespace {

// Field counts from 1 while texts counts from 0, so Field(1) is texts[0], the name. The name goes
// in at its own length; PackCustomer cuts or fills it to 30.
CustomerFields NamedFields(const std::string& name) {
  CustomerFields fields = CustomerFields::Blank();
  fields.Field(1) = name;
  return fields;
}

TEST(CustomerLayoutTest, MembersLieAtTheirPositions) {
  struct Case {
    std::string CustomerRecord::*member;
    size_t first;  // counted from 1
    size_t last;
  };
  // Each member starts one past the end of the one before, so the 14 members cover positions 1 to
  // 196 without a gap. Offsets count from 0, hence first - 1: the last purchase amount, 190 to
  // 196, has offset 189 and width 7.
  const Case cases[] = {
      {&CustomerRecord::customerName, 1, 30},
      {&CustomerRecord::nameSuffix, 31, 31},
      {&CustomerRecord::streetAddress, 32, 67},
      {&CustomerRecord::city, 68, 83},
      {&CustomerRecord::state, 84, 85},
      {&CustomerRecord::zipCode, 86, 90},
      {&CustomerRecord::zipExtension, 91, 94},
      {&CustomerRecord::phoneArea, 95, 97},
      {&CustomerRecord::phoneExchange, 98, 100},
      {&CustomerRecord::phoneLine, 101, 104},
      {&CustomerRecord::note, 105, 173},
      {&CustomerRecord::totalPurchases, 174, 181},
      {&CustomerRecord::lastPurchaseDate, 182, 189},
      {&CustomerRecord::lastPurchaseAmount, 190, 196},
  };
  for (const Case& c : cases) {
    const Span span = CustomerSpan(c.member);
    EXPECT_EQ(span.offset, c.first - 1);
    EXPECT_EQ(span.width, c.last - c.first + 1);
  }
}

TEST(CustomerRecordTest, ParseAndFormatAreByteExact) {
  std::string text;
  // The characters run from 40 to 119 and contain no blank, so a member that is shifted, or padded
  // where it should be copied, changes the text.
  for (size_t i = 0; i < kCustomerRecordLength; ++i) text += static_cast<char>(40 + i % 80);
  const CustomerRecord record = ParseCustomerRecord(text);
  EXPECT_EQ(record.customerName, text.substr(0, 30));
  EXPECT_EQ(record.totalPurchases, text.substr(173, 8));
  EXPECT_EQ(FormatCustomerRecord(record), text);
  // A default record comes out as blanks throughout, the suffix included. The "~" is put in by
  // PackCustomer and not by the formatting.
  EXPECT_EQ(FormatCustomerRecord(CustomerRecord{}), std::string(kCustomerRecordLength, ' '));
}

TEST(CustomerFieldsTest, UnpackAndPackRoundTrip) {
  CustomerFields fields;
  for (int i = 0; i < kCustomerFieldCount; ++i) {
    // There are 13 edit fields, 'a' to 'm', for 14 members, because the name suffix is not a
    // field. From the street address on, a member's place in the record is therefore one further
    // than its field number.
    fields.texts[i] = std::string(kCustomerFieldWidths[i], static_cast<char>('a' + i));
  }
  const PackedCustomer customer = PackCustomer(fields);
  ASSERT_EQ(customer.record.size(), kCustomerRecordLength);
  EXPECT_EQ(customer.record.substr(0, 31), std::string(30, 'a') + "~");
  EXPECT_EQ(customer.record.substr(31, 36), std::string(36, 'b'));
  EXPECT_EQ(customer.record.substr(189, 7), std::string(7, 'm'));
  EXPECT_EQ(customer.key, std::string(30, 'A') + "~");
  const CustomerFields back = UnpackCustomer(customer.record);
  EXPECT_EQ(back.texts, fields.texts);
  // An empty record unpacks to blank fields and not to zero bytes, unlike the configuration
  // record.
  EXPECT_EQ(UnpackCustomer("").texts, CustomerFields::Blank().texts);
}

TEST(CustomerFieldsTest, FieldsOfTheWrongWidthKeepEveryMemberInPlace) {
  CustomerFields fields = NamedFields("Smith");
  fields.Field(2) = "12 Elm St";
  // Money8 takes cents: 1395 becomes "   13.95", exactly the 8 characters of total purchases.
  fields.Field(11) = Money8(1395);
  fields.Field(13) = "   13.95";  // 8 characters: cut to 7
  const PackedCustomer customer = PackCustomer(fields);
  ASSERT_EQ(customer.record.size(), kCustomerRecordLength);
  EXPECT_EQ(customer.record.substr(31, 36), FitText("12 Elm St", 36));
  EXPECT_EQ(customer.record.substr(173, 8), "   13.95");
  // The cut falls on the right, so an amount one character too wide loses its last cents digit.
  // Callers must bring it to 7 characters first.
  EXPECT_EQ(customer.record.substr(189, 7), "   13.9");
}

TEST(CustomerKeyTest, SmithAndSmithInCapitals) {
  PackedCustomer first = PackCustomer(NamedFields("Smith"));
  PackedCustomer second = PackCustomer(NamedFields("SMITH"));
  EXPECT_EQ(first.key, "SMITH" + std::string(25, ' ') + "~");
  // Only the case differs, so both names give one key and a second customer has to move its suffix
  // on before it can be told apart.
  EXPECT_EQ(second.key, first.key);
  ASSERT_TRUE(AdvanceCustomerSuffix(second));
  EXPECT_EQ(second.key, "SMITH" + std::string(25, ' ') + "\x7F");
  // The suffix is kept in the record as well as in the key, and both must change together, or a
  // key rebuilt from the record would no longer match.
  EXPECT_EQ(second.record[30], '\x7F');
  EXPECT_EQ(first.record.substr(0, 5), "Smith");
  EXPECT_EQ(second.record.substr(0, 5), "SMITH");
  EXPECT_EQ(CustomerKey(second.record), second.key);  // rebuilt from the record
}

TEST(CustomerKeyTest, AFullNameStillGetsItsSuffix) {
  const std::string name = "Abcdefghijklmnopqrstuvwxyz1234";  // 30 characters
  ASSERT_EQ(name.size(), 30u);
  // 38 characters go in and 30 stay. Without the cut the name would run over position 31, where
  // the suffix belongs.
  const PackedCustomer customer = PackCustomer(NamedFields(name + "overflow"));
  EXPECT_EQ(customer.record.substr(0, 31), name + "~");
  EXPECT_EQ(customer.key, UpperCase(name) + "~");
}

TEST(CustomerKeyTest, OnlyAToZChange) {
  // The byte \x81 must pass through unchanged: the upper-casing touches a to z and nothing above
  // 127, so keys don't depend on a locale.
  const PackedCustomer customer = PackCustomer(NamedFields("o'brien-\x81ller 3rd"));
  EXPECT_EQ(customer.key, FitText("O'BRIEN-\x81LLER 3RD", 30) + "~");
}

TEST(CustomerKeyTest, OrderOfNames) {
  const std::string cash = PackCustomer(NamedFields("! CASH")).key;
  const std::string aaron = PackCustomer(NamedFields("Aaron")).key;
  const std::string digit = PackCustomer(NamedFields("3M Company")).key;
  const std::string smith = PackCustomer(NamedFields("Smith")).key;
  // Keys compare byte by byte: '!' is 33, '3' is 51, 'A' is 65, so the cash customer comes ahead
  // of digits and letters.
  EXPECT_LT(cash, digit);
  EXPECT_LT(digit, aaron);
  EXPECT_LT(aaron, smith);
  // A search for SM: the typed text blank-filled, a blank at position 31, lower than any suffix.
  const std::string search = FitText("SM", kCustomerKeyLength);
  EXPECT_LT(search, smith);
  // Even the full name typed stays below the stored key: 30 equal characters, then blank (32)
  // against "~" (126). A search for the first key not below the typed text thus finds the first
  // Smith.
  EXPECT_LT(FitText("SMITH", kCustomerKeyLength), smith);
  EXPECT_GT(search, aaron);
}

TEST(CustomerSuffixTest, WalksEveryCodeOnceThenStops) {
  PackedCustomer customer = PackCustomer(NamedFields("Smith"));
  const PackedCustomer original = customer;
  // The count starts at 1 for the "~" that PackCustomer gave. From 126 to 255 makes 130 codes.
  int codes = 1;
  // The casts matter where char is signed: codes from 128 on would read as negative and break the
  // comparison with previous + 1.
  unsigned char previous = static_cast<unsigned char>(customer.record[30]);
  EXPECT_EQ(previous, 126);
  while (AdvanceCustomerSuffix(customer)) {
    const auto code = static_cast<unsigned char>(customer.record[30]);
    EXPECT_EQ(code, previous + 1);
    EXPECT_EQ(static_cast<unsigned char>(customer.key[30]), code);
    EXPECT_EQ(customer.record.substr(0, 30), original.record.substr(0, 30));
    EXPECT_EQ(customer.record.substr(31), original.record.substr(31));
    previous = code;
    ++codes;
  }
  EXPECT_EQ(codes, kMaxSameName);
  EXPECT_EQ(previous, 255);
  const PackedCustomer last = customer;
  // At 255 the advance returns false and must leave record and key as they are, so that the caller
  // still holds a matching pair.
  EXPECT_FALSE(AdvanceCustomerSuffix(customer));
  EXPECT_EQ(customer.record, last.record);
  EXPECT_EQ(customer.key, last.key);
}

TEST(CustomerRecordTest, PostingRewritesTheTailInPlace) {
  std::string record = PackCustomer(NamedFields("! CASH")).record;
  const std::string before = record;
  const Span total = CustomerSpan(&CustomerRecord::totalPurchases);
  // The blank total counts as 0, so adding 13.95 gives "   13.95" in the span's 8 characters. The
  // result may hold no value, and value() makes such a case fail here.
  PutSpan(record, total, ChangedAmount(SpanText(record, total), 13.95, total.width).value());
  PutSpan(record, CustomerSpan(&CustomerRecord::lastPurchaseDate), "03-07-94");
  // Money8 gives 8 characters and this member has 7, so the leading blank is dropped. Leaving the
  // cut to the right edge would lose a cent digit.
  PutSpan(record, CustomerSpan(&CustomerRecord::lastPurchaseAmount), Money8(1395).substr(1));
  EXPECT_EQ(record.substr(0, 173), before.substr(0, 173));
  EXPECT_EQ(record.substr(173), "   13.9503-07-94  13.95");
}

}  // namespace
}  // namespace qm::records
