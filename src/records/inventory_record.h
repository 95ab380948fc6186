// The inventory item record (233 bytes in QMKINVN.DAT), its layout table, the thirteen edit texts
// of the inventory screen, and its two keys: the ISBN key and the unique upper-cased name key.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "records/name_suffix.h"
#include "records/record_layout.h"
#include "records/text.h"

namespace qm::records {

inline constexpr size_t kInventoryRecordLength = 233;
inline constexpr size_t kIsbnKeyLength = 10;
inline constexpr size_t kNameKeyLength = 51;
// The record store's slots of the inventory.
inline constexpr int kInventoryDataSlot = 1;
inline constexpr int IsbnIndex = 1;  // key slot of the ISBN keys
inline constexpr int NameIndex = 2;  // key slot of the name keys
inline constexpr const char* kInventoryDataFileName = "QMKINVN.DAT";
inline constexpr const char* kIsbnIndexFileName = "QMKINVN1.KEY";
inline constexpr const char* kNameIndexFileName = "QMKINVN2.KEY";

// One item, member by member (each member fitted to its width when packed).
struct InventoryRecord {
  std::string isbn;
  std::string name;
  std::string nameSuffix;
  std::string author;
  std::string source;
  std::string orderNumber;
  std::string cost;
  std::string sellPrice;
  std::string salePrice;
  std::string note;
  std::string qtyOnHand;
  std::string reorderLevel;
  std::string qtySold;
  std::string lastSaleDate;
};

struct InventoryMember {
  std::string InventoryRecord::*member;
  std::string_view name;
  Span span;  // 0-based offset and width in the record text
};

// The layout of the record text, in order; the members follow each other without separators.
inline constexpr std::array<InventoryMember, 14> kInventoryLayout = {{
    {&InventoryRecord::isbn, "isbn", {0, 10}},
    {&InventoryRecord::name, "name", {10, 50}},
    {&InventoryRecord::nameSuffix, "nameSuffix", {60, 1}},
    {&InventoryRecord::author, "author", {61, 37}},
    {&InventoryRecord::source, "source", {98, 16}},
    {&InventoryRecord::orderNumber, "orderNumber", {114, 10}},
    {&InventoryRecord::cost, "cost", {124, 6}},
    {&InventoryRecord::sellPrice, "sellPrice", {130, 6}},
    {&InventoryRecord::salePrice, "salePrice", {136, 6}},
    {&InventoryRecord::note, "note", {142, 69}},
    {&InventoryRecord::qtyOnHand, "qtyOnHand", {211, 5}},
    {&InventoryRecord::reorderLevel, "reorderLevel", {216, 3}},
    {&InventoryRecord::qtySold, "qtySold", {219, 6}},
    {&InventoryRecord::lastSaleDate, "lastSaleDate", {225, 8}},
}};

// Where a member lies in the record text, for reading or rewriting one member in place
// (SpanText, PutSpan): for example ItemSpan(&InventoryRecord::qtyOnHand).
constexpr Span ItemSpan(std::string InventoryRecord::*member) {
  return SpanIn(kInventoryLayout, member);
}

// The record text's members (a missing tail reads as blanks) and the record text of the members,
// each fitted to its width (233 bytes).
InventoryRecord ParseInventoryRecord(std::string_view text);
std::string FormatInventoryRecord(const InventoryRecord& record);

// The thirteen edit texts of one item, the fields 1 to 13 of the inventory screen: ISBN, Name
// (without the suffix), Author, Source, Order #, Cost, Sell Price, Sale Price, Note, Qty On Hand,
// ReOrder, Qty Sold, Last Sale Date.
inline constexpr int kItemFieldCount = 13;
inline constexpr std::array<size_t, kItemFieldCount> kItemFieldWidths = {10, 50, 37, 16, 10, 6, 6,
                                                                         6,  69, 5,  3,  6,  8};
struct ItemFields {
  std::array<std::string, kItemFieldCount> texts;  // texts[0] is field 1

  // Field `number`, counted from 1 as on the screen.
  std::string& Field(int number) { return texts.at(number - 1); }
  const std::string& Field(int number) const { return texts.at(number - 1); }

  // Every text filled with blanks to its width.
  static ItemFields Blank();
};

// The edit texts of a record text: field i is the member at its positions, field 2 the name
// without its suffix. A short text reads as if blank-filled to 233.
ItemFields UnpackItem(std::string_view record);

// A record built from edit texts, with its two keys.
struct PackedItem {
  std::string record;   // 233 bytes
  std::string isbnKey;  // 10 bytes
  std::string nameKey;  // 51 bytes
};

// IsbnKey = field 1 upper-cased; record = IsbnKey + field 2 + "~" + fields 3 to 13; NameKey =
// (field 2 + "~") upper-cased. Each field is fitted to its width first, so the record is always
// 233 bytes and every member at its place.
PackedItem PackItem(const ItemFields& fields);

// The ISBN key of an ISBN text: fitted to 10 and upper-cased (a to z only).
std::string IsbnKey(std::string_view isbn);

// The name key of a record text: positions 11 to 61 (name and suffix) upper-cased.
std::string NameKey(std::string_view record);

// Moves a packed item on to the next suffix code after its name key was refused (kKeyExists):
// the suffix in both the record (position 61) and the name key (position 51) becomes the next
// code; nothing else changes. False, and nothing changes, when the suffix is already 255 (all
// 130 codes taken: the item cannot be stored under this name).
bool AdvanceItemSuffix(PackedItem& item);

// The value conditions other activities test.
bool OnSale(std::string_view record);           // value of salePrice > 0
bool NeedsReordering(std::string_view record);  // value of qtyOnHand <= value of reorderLevel

}  // namespace qm::records
