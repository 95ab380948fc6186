// Typing over a stored figure on the inventory screen and in price updates: a key typed first
// replaces the whole figure; after a key that moves the cursor, and in the text fields, typing
// overwrites in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory_shop.h"

namespace qm::inventory::testing {
namespace {

using harness::Shop;

const Item kBook{"030640615X", "Emma",   "Austen", "PENGUIN", "P-1", "4.50",    "9.95",
                 "",           "A note", "12",     "3",       "7",   "01-02-90"};

enum class Where { kEntryChange, kPriceUpdates };

struct TypingCase {
  const char* name;
  Where where;
  std::vector<std::string> keys;  // after the item is shown: C for a change, its ISBN otherwise
  int field;                      // the item field (1..13) the typing went into
  std::string stored;             // that member as stored afterwards, without trailing blanks
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

// Enter n times: from the first edited field to the one n fields on.
std::vector<std::string> Enters(int n, std::vector<std::string> then) {
  std::vector<std::string> keys(n, "Enter");
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

class TypingOverTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(TypingOverTest, StoresTheValueTyped) {
  const TypingCase& c = GetParam();
  Shop shop;
  Seed(shop, {kBook});
  if (c.where == Where::kEntryChange) {
    shop.Type("C");
  } else {
    shop.Type(kBook.isbn, "Enter");
  }
  for (const std::string& key : c.keys) shop.Type(key);
  // The change is saved with F10; price updates store after the fourth edit by themselves.
  if (c.where == Where::kEntryChange) shop.Type("F10");
  shop.RunActivity(c.where == Where::kEntryChange ? InventoryEntry : PriceUpdates);

  const std::vector<std::string> stored = StoredRecords(shop);
  ASSERT_EQ(stored.size(), 1u);
  const size_t width = records::kItemFieldWidths[c.field - 1];
  EXPECT_EQ(records::UnpackItem(stored[0]).Field(c.field), records::FitText(c.stored, width));
  ExpectIndexesAgree(shop);
}

// Price updates edit Cost, Sell Price, Sale Price and Qty On Hand in turn; the entry screen's
// change starts on the ISBN, and Enter steps to the next field.
INSTANTIATE_TEST_SUITE_P(
    Fields, TypingOverTest,
    ::testing::Values(
        TypingCase{"PriceUpdatesQuantity", Where::kPriceUpdates, Enters(3, {"8", "Enter"}), 10,
                   "8"},
        TypingCase{"PriceUpdatesCost",
                   Where::kPriceUpdates,
                   {"5", "Enter", "Enter", "Enter", "Enter"},
                   6,
                   "5"},
        TypingCase{"PriceUpdatesSellPrice", Where::kPriceUpdates,
                   Enters(1, {"12", "Enter", "Enter", "Enter"}), 7, "12"},
        TypingCase{"PriceUpdatesQuantityAfterRight", Where::kPriceUpdates,
                   Enters(3, {"Right", "8", "Enter"}), 10, "18"},
        TypingCase{"PriceUpdatesCostAfterHome",
                   Where::kPriceUpdates,
                   {"Home", "5", "Enter", "Enter", "Enter", "Enter"},
                   6,
                   "5.50"},
        TypingCase{"EntryCost", Where::kEntryChange, Enters(5, {"5"}), 6, "5"},
        TypingCase{"EntryQuantityOnHand", Where::kEntryChange, Enters(9, {"8"}), 10, "8"},
        TypingCase{"EntryReorderLevel", Where::kEntryChange, Enters(10, {"1"}), 11, "1"},
        TypingCase{"EntryQuantitySold", Where::kEntryChange, Enters(11, {"9"}), 12, "9"},
        TypingCase{"EntryQuantityAfterRight", Where::kEntryChange, Enters(9, {"Right", "5"}), 10,
                   "15"},
        // The text fields keep overtyping in place.
        TypingCase{"EntryAuthorOvertypes", Where::kEntryChange, Enters(2, {"Ba"}), 3, "Basten"},
        TypingCase{"EntryNoteOvertypes", Where::kEntryChange, Enters(8, {"The"}), 9, "Theote"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::inventory::testing
