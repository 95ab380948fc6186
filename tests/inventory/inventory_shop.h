// What the inventory tests share: items built from a few members, an inventory stored straight
// through the record store before a run, reading the stored items back, and the check that both
// indexes agree with the data file.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "inventory/inventory.h"
#include "records/inventory_record.h"
#include "records/text.h"
#include "shop.h"
#include "shop_store.h"
#include "store/record_store.h"
#include "store/store_checker.h"
#include "store/store_status.h"

namespace qm::inventory::testing {

using records::IsbnIndex;
using records::kInventoryDataSlot;
using records::NameIndex;
using store::StoreStatus;

// An item by its members; those not given are blank.
struct Item {
  std::string isbn{};
  std::string name{};
  std::string author{};
  std::string source{};
  std::string orderNumber{};
  std::string cost{};
  std::string sellPrice{};
  std::string salePrice{};
  std::string note{};
  std::string qtyOnHand{};
  std::string reorderLevel{};
  std::string qtySold{};
  std::string lastSaleDate{};

  records::ItemFields Fields() const {
    records::ItemFields fields;
    const std::string* texts[] = {&isbn,         &name,      &author,      &source, &orderNumber,
                                  &cost,         &sellPrice, &salePrice,   &note,   &qtyOnHand,
                                  &reorderLevel, &qtySold,   &lastSaleDate};
    for (int i = 0; i < records::kItemFieldCount; ++i) {
      fields.texts[i] = records::FitText(*texts[i], records::kItemFieldWidths[i]);
    }
    return fields;
  }
  // The record as an Add stores it, with suffix "~".
  std::string Record() const { return records::PackItem(Fields()).record; }
};

// The number written with leading zeros to `width` digits: Digits(7, 10) is "0000000007".
inline std::string Digits(int number, size_t width) {
  std::string text = std::to_string(number);
  return text.size() < width ? std::string(width - text.size(), '0') + text : text;
}
inline std::string IsbnOf(int number) { return Digits(number, 10); }

// The record store over the shop's files with the three inventory files open.
class InventoryFiles {
 public:
  explicit InventoryFiles(harness::Shop& shop) : store_(shop.files()) {
    harness::ExpectCreated(
        store_.CreateDataFile(records::kInventoryDataFileName, records::kInventoryRecordLength));
    harness::ExpectCreated(
        store_.CreateKeyFile(records::kIsbnIndexFileName, records::kIsbnKeyLength));
    harness::ExpectCreated(
        store_.CreateKeyFile(records::kNameIndexFileName, records::kNameKeyLength));
    EXPECT_EQ(store_.OpenDataFile(records::kInventoryDataFileName, kInventoryDataSlot),
              StoreStatus::kOk);
    EXPECT_EQ(store_.OpenKeyFile(records::kIsbnIndexFileName, IsbnIndex), StoreStatus::kOk);
    EXPECT_EQ(store_.OpenKeyFile(records::kNameIndexFileName, NameIndex), StoreStatus::kOk);
  }
  ~InventoryFiles() {
    EXPECT_EQ(store_.CloseDataFile(kInventoryDataSlot), StoreStatus::kOk);
    EXPECT_EQ(store_.CloseKeyFile(IsbnIndex), StoreStatus::kOk);
    EXPECT_EQ(store_.CloseKeyFile(NameIndex), StoreStatus::kOk);
  }

  // Stores an item as an Add does: record and name key (suffix rule), then the ISBN key.
  void Add(const Item& item) {
    records::PackedItem packed = records::PackItem(item.Fields());
    for (;;) {
      std::string key = packed.nameKey;
      std::string record = packed.record;
      StoreStatus status = store_.AddRecord(NameIndex, kInventoryDataSlot, key, record);
      if (status == StoreStatus::kOk) break;
      ASSERT_EQ(status, StoreStatus::kKeyExists);
      ASSERT_TRUE(records::AdvanceItemSuffix(packed));
    }
    std::string key = packed.isbnKey;
    ASSERT_EQ(store_.AddKey(IsbnIndex, kInventoryDataSlot, key), StoreStatus::kOk);
  }

  // Every stored record in the order of one index.
  std::vector<std::string> Records(int index) {
    std::vector<std::string> records;
    std::string key;
    std::string record;
    StoreStatus status = store_.GetFirst(index, kInventoryDataSlot, key, record);
    while (status == StoreStatus::kOk) {
      records.push_back(record);
      status = store_.GetNext(index, kInventoryDataSlot, key, record);
    }
    return records;
  }
  // The keys of one index in order.
  std::vector<std::string> Keys(int index) {
    std::vector<std::string> keys;
    std::string key;
    std::string record;
    StoreStatus status = store_.GetFirst(index, kInventoryDataSlot, key, record);
    while (status == StoreStatus::kOk) {
      keys.push_back(key);
      status = store_.GetNext(index, kInventoryDataSlot, key, record);
    }
    return keys;
  }
  int32_t LiveRecords() {
    int length = 0;
    int32_t count = 0;
    int handle = 0;
    EXPECT_EQ(store_.DataFileInfo(kInventoryDataSlot, length, count, handle), StoreStatus::kOk);
    return count;
  }

  store::RecordStore& store() { return store_; }

 private:
  store::RecordStore store_;
};

inline void Seed(harness::Shop& shop, const std::vector<Item>& items) {
  InventoryFiles files(shop);
  for (const Item& item : items) files.Add(item);
}

// The stored records in title order.
inline std::vector<std::string> StoredRecords(harness::Shop& shop) {
  InventoryFiles files(shop);
  return files.Records(NameIndex);
}

// Both indexes agree with the data file: each item once in each, every ISBN key equal to
// positions 1-10 of its record, every name key equal to positions 11-61 upper-cased, and as many
// items in each index as live records in the data file.
// The store's checker runs over the three files as well and must find nothing at all (the
// headers were flushed, so not even a lagging header); with `warnings_allowed`, nothing but
// warnings (after a failed write, a header may lag behind its file).
inline void ExpectIndexesAgree(harness::Shop& shop, bool warnings_allowed = false) {
  const std::vector<store::Finding> findings = store::CheckStoreFiles(
      shop.files(), records::kInventoryDataFileName,
      {{records::kIsbnIndexFileName, static_cast<int>(records::kIsbnKeyLength),
        [](const std::string& record) { return records::IsbnKey(record.substr(0, 10)); }},
       {records::kNameIndexFileName, static_cast<int>(records::kNameKeyLength),
        [](const std::string& record) { return records::NameKey(record); }}});
  if (warnings_allowed) {
    EXPECT_FALSE(store::HasErrors(findings)) << store::FormatFindings(findings);
  } else {
    EXPECT_TRUE(findings.empty()) << store::FormatFindings(findings);
  }
  InventoryFiles files(shop);
  const std::vector<std::string> by_name = files.Records(NameIndex);
  const std::vector<std::string> name_keys = files.Keys(NameIndex);
  const std::vector<std::string> by_isbn = files.Records(IsbnIndex);
  const std::vector<std::string> isbn_keys = files.Keys(IsbnIndex);
  // (A header that lags may count fewer live records than the file holds: the checker warns.)
  if (!warnings_allowed) {
    EXPECT_EQ(static_cast<int32_t>(by_name.size()), files.LiveRecords());
  }
  EXPECT_EQ(by_name.size(), by_isbn.size());
  for (size_t i = 0; i < by_name.size(); ++i) {
    EXPECT_EQ(name_keys[i], records::NameKey(by_name[i])) << "name key " << i;
  }
  std::map<std::string, std::string> isbn_records;
  for (size_t i = 0; i < by_isbn.size(); ++i) {
    EXPECT_EQ(isbn_keys[i], by_isbn[i].substr(0, 10)) << "ISBN key " << i;
    isbn_records[isbn_keys[i]] = by_isbn[i];
  }
  for (const std::string& record : by_name) {
    auto found = isbn_records.find(record.substr(0, 10));
    ASSERT_NE(found, isbn_records.end()) << "no ISBN key for " << record.substr(0, 10);
    EXPECT_EQ(found->second, record);
  }
}

// ---- The inventory screen (rows and columns from 0) -------------------------------------------

inline constexpr int kListTop = 11;           // list row 1 (field 14) is screen row 11
inline constexpr int kCommandPromptRow = 23;  // " Press Key to Select Command " over the border
inline constexpr const char* kCommandPrompt = " Press Key to Select Command ";
// The edit prompt as field 26 shows it (80 cells).
inline const std::string kEditPrompt =
    "   ENTER CHANGES  [Up] [Down]  [PgUp] [Alt-D]   [F0] to save   [ESC] to quit    ";

inline void RunEntry(harness::Shop& shop) { shop.RunActivity(InventoryEntry); }

// List row i (0..11) of the lower box, the 74 cells of its field.
inline std::string ListRow(harness::Shop& shop, int i) { return shop.Text(kListTop + i, 4, 74); }

// What a list row shows for a stored record: ISBN, title with suffix, quantity on hand, then
// blanks to the field's width.
inline std::string Listed(const std::string& record) {
  return records::FitText(
      record.substr(0, 10) + "  " + record.substr(10, 51) + "  " + record.substr(211, 5), 74);
}

inline bool CommandPromptShown(harness::Shop& shop) {
  return shop.Text(kCommandPromptRow, 25, 29) == kCommandPrompt;
}

// The message a store status shows on the general page (text line 7 is screen row 12).
inline bool ShowsMessage(harness::Shop& shop, const std::string& text) {
  return shop.ScreenNumber() == 5 && shop.Row(12).find(text) != std::string::npos;
}

}  // namespace qm::inventory::testing
