// The inventory item record: layout, edit texts, keys and the suffix rule.
#include "records/inventory_record.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qm::records {
namespace {

// Edit texts with every field full of a distinct letter.
ItemFields LetteredFields() {
  ItemFields fields;
  for (int i = 0; i < kItemFieldCount; ++i) {
    // Full widths mean that packing neither fills nor cuts, and a different letter for each of the
    // 13 fields, 'a' to 'm', shows at once when two of them are swapped.
    fields.texts[i] = std::string(kItemFieldWidths[i], static_cast<char>('a' + i));
  }
  return fields;
}

TEST(InventoryLayoutTest, MembersLieAtTheirPositions) {
  struct Case {
    std::string InventoryRecord::*member;
    size_t first;  // position counted from 1
    size_t last;
  };
  // The positions join up from 1 to 233, and the name suffix sits alone at 61, between name and
  // author. The offset is first - 1: quantity on hand, 212 to 216, has offset 211 and width 5.
  const Case cases[] = {
      {&InventoryRecord::isbn, 1, 10},         {&InventoryRecord::name, 11, 60},
      {&InventoryRecord::nameSuffix, 61, 61},  {&InventoryRecord::author, 62, 98},
      {&InventoryRecord::source, 99, 114},     {&InventoryRecord::orderNumber, 115, 124},
      {&InventoryRecord::cost, 125, 130},      {&InventoryRecord::sellPrice, 131, 136},
      {&InventoryRecord::salePrice, 137, 142}, {&InventoryRecord::note, 143, 211},
      {&InventoryRecord::qtyOnHand, 212, 216}, {&InventoryRecord::reorderLevel, 217, 219},
      {&InventoryRecord::qtySold, 220, 225},   {&InventoryRecord::lastSaleDate, 226, 233},
  };
  for (const Case& c : cases) {
    const Span span = ItemSpan(c.member);
    EXPECT_EQ(span.offset, c.first - 1);
    EXPECT_EQ(span.width, c.last - c.first + 1);
  }
}

TEST(InventoryRecordTest, ParseAndFormatAreByteExact) {
  std::string text;
  // Characters 33 to 122 hold no blank, so padding or trimming anywhere would show.
  for (size_t i = 0; i < kInventoryRecordLength; ++i) text += static_cast<char>(33 + i % 90);
  const InventoryRecord record = ParseInventoryRecord(text);
  EXPECT_EQ(record.isbn, text.substr(0, 10));
  EXPECT_EQ(record.nameSuffix, text.substr(60, 1));
  EXPECT_EQ(record.lastSaleDate, text.substr(225, 8));
  EXPECT_EQ(FormatInventoryRecord(record), text);

  // Two members are set and the others left at their defaults; the formatted record must still
  // have its full length, with the quantity at offset 211.
  InventoryRecord built;
  built.isbn = "0306406152";
  built.qtyOnHand = RightAlign(4, 5);
  const std::string formatted = FormatInventoryRecord(built);
  ASSERT_EQ(formatted.size(), kInventoryRecordLength);
  EXPECT_EQ(formatted.substr(0, 10), "0306406152");
  EXPECT_EQ(formatted.substr(211, 5), "    4");
  // A text that ends after the ISBN is read as if blanks followed, so the name comes out at its
  // full 50 characters.
  EXPECT_EQ(ParseInventoryRecord("0306406152").name, std::string(50, ' '));
}

TEST(InventoryRecordTest, OneMemberRewrittenInPlace) {
  std::string record = PackItem(LetteredFields()).record;
  const std::string before = record;
  // RightAlign must deliver exactly the 5 characters of the span, the minus sign included: -3
  // becomes "   -3".
  PutSpan(record, ItemSpan(&InventoryRecord::qtyOnHand), RightAlign(-3, 5));
  PutSpan(record, ItemSpan(&InventoryRecord::lastSaleDate), "03-07-94");
  EXPECT_EQ(record.substr(211, 5), "   -3");
  EXPECT_EQ(record.substr(225, 8), "03-07-94");
  EXPECT_EQ(record.substr(0, 211), before.substr(0, 211));
  // These 9 characters are the reorder level (3) and the quantity sold (6), which lie between the
  // two rewritten spans and must not change.
  EXPECT_EQ(record.substr(216, 9), before.substr(216, 9));
}

TEST(ItemFieldsTest, UnpackLeavesOutTheSuffix) {
  const std::string record = PackItem(LetteredFields()).record;
  const ItemFields fields = UnpackItem(record);
  EXPECT_EQ(fields.Field(1), std::string(10, 'A'));  // the ISBN was stored upper-cased
  // The loop starts at 1 because the ISBN comes back in capitals and would not equal its
  // lower-case letters.
  for (int i = 1; i < kItemFieldCount; ++i) {
    EXPECT_EQ(fields.texts[i], LetteredFields().texts[i]) << "field " << i + 1;
  }
  EXPECT_EQ(fields.Field(2), std::string(50, 'b'));
  EXPECT_EQ(fields.Field(13), std::string(8, 'm'));
  const ItemFields blank = UnpackItem("");
  EXPECT_EQ(blank.texts, ItemFields::Blank().texts);
}

TEST(PackItemTest, RecordAndKeysFromTheFields) {
  const PackedItem item = PackItem(LetteredFields());
  ASSERT_EQ(item.record.size(), kInventoryRecordLength);
  // The first two fields are written out by hand: the ISBN changes case, and the "~" goes in after
  // the name without being a field. From the author on, fields follow each other unchanged.
  std::string expected = std::string(10, 'A') + std::string(50, 'b') + "~";
  for (int i = 2; i < kItemFieldCount; ++i) {
    expected += std::string(kItemFieldWidths[i], static_cast<char>('a' + i));
  }
  EXPECT_EQ(item.record, expected);
  EXPECT_EQ(item.isbnKey, std::string(10, 'A'));
  EXPECT_EQ(item.nameKey, std::string(50, 'B') + "~");
  // Keys rebuilt from the stored record must equal the ones PackItem returned; otherwise an index
  // entry could not be found again from its record.
  EXPECT_EQ(item.nameKey, NameKey(item.record));
  EXPECT_EQ(item.isbnKey, IsbnKey(item.record.substr(0, 10)));
}

TEST(PackItemTest, ABlankItem) {
  const PackedItem item = PackItem(ItemFields::Blank());
  // Even a blank item gets its suffix: 60 blanks, "~" and 172 blanks make 233. Its name key is
  // then different from a blank search text.
  EXPECT_EQ(item.record, std::string(60, ' ') + "~" + std::string(172, ' '));
  EXPECT_EQ(item.isbnKey, std::string(10, ' '));
  EXPECT_EQ(item.nameKey, std::string(50, ' ') + "~");
}

TEST(PackItemTest, FieldsOfTheWrongWidthKeepEveryMemberInPlace) {
  ItemFields fields = ItemFields::Blank();
  fields.Field(1) = "123x";
  fields.Field(2) = "Short";
  // Fitting fills on the right and doesn't realign: "12.95" is stored as "12.95 ", with the number
  // at the left edge.
  fields.Field(6) = "12.95";
  fields.Field(9) = std::string(80, 'n');  // cut to 69
  const PackedItem item = PackItem(fields);
  ASSERT_EQ(item.record.size(), kInventoryRecordLength);
  EXPECT_EQ(item.record.substr(0, 10), "123X      ");
  EXPECT_EQ(item.record.substr(10, 51), FitText("Short", 50) + "~");
  EXPECT_EQ(item.record.substr(124, 6), "12.95 ");
  EXPECT_EQ(item.record.substr(142, 69), std::string(69, 'n'));
  // The 22 characters after the note are quantity on hand, reorder level, quantity sold and last
  // sale date (5 + 3 + 6 + 8). They stay blank only if the 80-character note was cut to 69.
  EXPECT_EQ(item.record.substr(211), std::string(22, ' '));
}

TEST(ItemKeysTest, IsbnUpperCasedWithACapitalX) {
  // Both ways of typing the X must lead to one key, or the same book could be entered twice. The
  // key has exactly 10 characters: a short entry is filled with blanks, a long one is cut.
  EXPECT_EQ(IsbnKey("030640615x"), "030640615X");
  EXPECT_EQ(IsbnKey("030640615X"), "030640615X");
  EXPECT_EQ(IsbnKey("12"), "12        ");
  EXPECT_EQ(IsbnKey("0306406152999"), "0306406152");
  ItemFields fields = ItemFields::Blank();
  fields.Field(1) = "030640615x";
  EXPECT_EQ(PackItem(fields).record.substr(0, 10), "030640615X");  // stored capital too
}

TEST(ItemKeysTest, TitlesDifferingInCaseShareTheirFiftyCharacters) {
  ItemFields mixed = ItemFields::Blank();
  mixed.Field(2) = "The Art of Computer Programming";
  ItemFields capitals = ItemFields::Blank();
  capitals.Field(2) = "THE ART OF COMPUTER PROGRAMMING";
  PackedItem first = PackItem(mixed);
  PackedItem second = PackItem(capitals);
  // Equal keys, suffix included, are the clash that AdvanceItemSuffix resolves below by moving the
  // second item on.
  EXPECT_EQ(first.nameKey, second.nameKey);
  // The store refuses the second key once: it moves on to code 127, the first keeps "~".
  ASSERT_TRUE(AdvanceItemSuffix(second));
  EXPECT_EQ(second.nameKey, FitText("THE ART OF COMPUTER PROGRAMMING", 50) + "\x7F");
  EXPECT_EQ(second.record[60], '\x7F');
  // Capitals are made for the key alone; the stored title keeps the case in which it was typed.
  EXPECT_EQ(first.record.substr(10, 50), FitText("The Art of Computer Programming", 50));
  EXPECT_EQ(second.record.substr(10, 50), FitText("THE ART OF COMPUTER PROGRAMMING", 50));
  EXPECT_EQ(NameKey(second.record), second.nameKey);
  EXPECT_LT(first.nameKey, second.nameKey);
}

TEST(ItemKeysTest, NameKeysSortBlanksBeforeLettersAndDigits) {
  ItemFields a = ItemFields::Blank();
  a.Field(2) = "AB";
  ItemFields b = ItemFields::Blank();
  b.Field(2) = "AB C";
  ItemFields c = ItemFields::Blank();
  c.Field(2) = "AB1";
  // "AB" and "AB C" agree up to the fourth character, where a filling blank meets 'C'. "AB C" and
  // "AB1" part at the third, blank (32) against '1' (49).
  const std::string ka = PackItem(a).nameKey, kb = PackItem(b).nameKey, kc = PackItem(c).nameKey;
  EXPECT_LT(ka, kb);
  EXPECT_LT(kb, kc);
}

// The suffix goes 126, 127, ..., 255 and then has nowhere to go; only the suffix changes.
TEST(ItemSuffixTest, WalksEveryCodeOnceThenStops) {
  PackedItem item = PackItem(LetteredFields());
  const PackedItem original = item;
  // The set is ordered, so its last element is the highest code so far. Asking for that plus 1
  // rules out both gaps and repeats.
  std::set<unsigned char> codes = {static_cast<unsigned char>(item.record[60])};
  while (AdvanceItemSuffix(item)) {
    const auto code = static_cast<unsigned char>(item.record[60]);
    EXPECT_EQ(code, *codes.rbegin() + 1);
    EXPECT_EQ(static_cast<unsigned char>(item.nameKey[50]), code);
    codes.insert(code);
    EXPECT_EQ(item.record.substr(0, 60), original.record.substr(0, 60));
    EXPECT_EQ(item.record.substr(61), original.record.substr(61));
    // Only the last character of the name key may move, and the ISBN key has no suffix at all.
    EXPECT_EQ(item.nameKey.substr(0, 50), original.nameKey.substr(0, 50));
    EXPECT_EQ(item.isbnKey, original.isbnKey);
  }
  // 126 to 255 gives 130 codes, so that many items can share one title before AdvanceItemSuffix
  // returns false and leaves the item as it was.
  EXPECT_EQ(codes.size(), static_cast<size_t>(kMaxSameName));
  EXPECT_EQ(*codes.begin(), 126);
  EXPECT_EQ(*codes.rbegin(), 255);
  const PackedItem last = item;
  EXPECT_FALSE(AdvanceItemSuffix(item));
  EXPECT_EQ(item.record, last.record);
  EXPECT_EQ(item.nameKey, last.nameKey);
}

TEST(ItemSuffixTest, ASuffixFreedIsTheLowestAgain) {
  // The next item of a title always starts at "~", so a freed "~" is found first.
  EXPECT_EQ(PackItem(LetteredFields()).record[60], '~');
  EXPECT_EQ(NextSuffix('~'), '\x7F');
  // The code must be taken as unsigned. Where char is signed, 0xFF is -1, which would look like a
  // value below "~" and start the range again instead of ending it.
  EXPECT_EQ(NextSuffix('\xFE'), '\xFF');
  EXPECT_EQ(NextSuffix('\xFF'), std::nullopt);
  EXPECT_EQ(NextSuffix(' '), '~');  // a damaged suffix below the range starts it again
}

TEST(ItemConditionsTest, OnSaleAndReordering) {
  struct Case {
    const char* salePrice;
    const char* qtyOnHand;
    const char* reorderLevel;
    bool on_sale;
    bool reorder;
  };
  // An item is on sale when its sale price is above 0, so 0, blank and -1 are not. It needs
  // reordering when the quantity is at or below the level: 2 against 2 does, and so does blank
  // against blank, both 0. The pair 10 and 9 shows that numbers are compared and not texts, since
  // "10" sorts before "9".
  const Case cases[] = {
      {"0.00  ", "    5", "2  ", false, false}, {"0     ", "2    ", "2  ", false, true},
      {"      ", "     ", "   ", false, true},  {"9.95  ", "   -3", "0  ", true, true},
      {"-1    ", "10   ", "9  ", false, false}, {".01   ", "1    ", "   ", true, false},
  };
  for (const Case& c : cases) {
    ItemFields fields = ItemFields::Blank();
    // Field numbers leave out the suffix, so the sale price is field 8 although it is the ninth
    // member of the record.
    fields.Field(8) = c.salePrice;
    fields.Field(10) = c.qtyOnHand;
    fields.Field(11) = c.reorderLevel;
    // The conditions read the packed record and not the edit fields, so each case also goes
    // through the layout.
    const std::string record = PackItem(fields).record;
    EXPECT_EQ(OnSale(record), c.on_sale) << c.salePrice;
    EXPECT_EQ(NeedsReordering(record), c.reorder) << c.qtyOnHand << " / " << c.reorderLevel;
  }
}

}  // namespace
}  // namespace qm::records
