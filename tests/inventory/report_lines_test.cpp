// The printed lines and the selections of the five inventory lists.
#include "inventory/report_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "inventory_shop.h"

namespace qm::inventory::testing {
namespace {

// The title has 49 characters, more than the 40 a printed line has room for, so the lines below
// show where it is cut. The quantity 4 is under the level 5, which makes this an item to re-order.
const Item kBook{"0306406152",
                 "The Complete Works of William Shakespeare, Vol. 1",
                 "Shakespeare",
                 "PENGUIN",
                 "PO-77",
                 "12.95",
                 "24.50",
                 "19.99",
                 "A note",
                 "4",
                 "5"};

TEST(ReportLines, EachLineIsItsMembersAsStoredWithTheirBlanks) {
  const std::string record = kBook.Record();
  // The 78 columns are 1 blank, ISBN 10, 2 blanks, title 40, 2 blanks, source 16, 2 blanks and
  // quantity 5. LineA2 leaves out the source and its 2 blanks, which gives 60.
  EXPECT_EQ(LineA1(record),
            " 0306406152  The Complete Works of William Shakespear  PENGUIN           4    ");
  EXPECT_EQ(LineA2(record), " 0306406152  The Complete Works of William Shakespear  4    ");
  EXPECT_EQ(LineB2(record),
            "    PENGUIN           PO-77       Cost $12.95   Reg. $24.50   Sale $19.99 ");
  EXPECT_EQ(LineB3(record), "    PENGUIN           PO-77       12.95 ");
}

TEST(ReportLines, LinesHaveTheirFixedLengthsForABlankItem) {
  // A blank item still fills its columns, because the members are stored padded to their widths.
  // The columns of a list therefore line up whatever is missing.
  const std::string blank = Item{}.Record();
  EXPECT_EQ(LineA1(blank).size(), 78u);
  EXPECT_EQ(LineA2(blank).size(), 60u);
  EXPECT_EQ(LineB2(blank).size(), 74u);
  EXPECT_EQ(LineB3(blank).size(), 40u);
}

TEST(ReportLines, EachListPrintsItsLinesForAnItem) {
  const std::string record = kBook.Record();
  // The full list is the one with a single line per item. The others add a second line and an
  // empty string, which prints as the blank line between items.
  EXPECT_EQ(ItemLines(InventoryList::kFull, record), std::vector<std::string>{LineA1(record)});
  for (InventoryList list : {InventoryList::kByCompany, InventoryList::kOnSale}) {
    EXPECT_EQ(ItemLines(list, record),
              (std::vector<std::string>{LineA2(record), LineB2(record), ""}));
  }
  // The re-order lists take LineB3, which has the cost as its one price; lists 2 and 5 take LineB2
  // with the cost, regular and sale prices.
  for (InventoryList list : {InventoryList::kReorder, InventoryList::kReorderByCompany}) {
    EXPECT_EQ(ItemLines(list, record),
              (std::vector<std::string>{LineA2(record), LineB3(record), ""}));
  }
}

TEST(ReportLines, SelectionsFollowTheValuesOfTheMembers) {
  struct Case {
    const char* what;
    Item item;
    bool reorder;
    bool on_sale;
  };
  // Only the three members the selections depend on vary; the source stays blank.
  auto with = [](const char* qty, const char* reorder, const char* sale) {
    Item item{"0000000001", "X"};
    item.qtyOnHand = qty;
    item.reorderLevel = reorder;
    item.salePrice = sale;
    return item;
  };
  // Quantities and prices are compared as numbers, with blank as 0. "   -2" against a blank level
  // is -2 <= 0 and is re-ordered, 6 against 5 is not, and "0.00" and "0" are both no sale price
  // while 0.01 is one.
  const Case cases[] = {
      {"qty equal to the level", with("5", "5", ""), true, false},
      {"qty above the level", with("6", "5", ""), false, false},
      {"negative qty, blank level", with("   -2", "", ""), true, false},
      {"both blank", with("", "", ""), true, false},
      {"sale price 0.01", with("9", "1", "0.01"), false, true},
      {"sale price 0.00", with("9", "1", "0.00"), false, false},
      {"sale price 0", with("9", "1", "0"), false, false},
  };
  const std::string company(16, ' ');
  for (const Case& c : cases) {
    const std::string record = c.item.Record();
    EXPECT_TRUE(Selects(InventoryList::kFull, record, company)) << c.what;
    EXPECT_EQ(Selects(InventoryList::kReorder, record, company), c.reorder) << c.what;
    EXPECT_EQ(Selects(InventoryList::kOnSale, record, company), c.on_sale) << c.what;
  }
}

TEST(ReportLines, TheCompanyMatchesTheSourceInCapitalsOnLists2And4) {
  // Selects is given the company in capitals and padded to the 16 characters of the source field,
  // and compares that whole width.
  const std::string penguin = records::FitText("PENGUIN", 16);
  Item capitals = kBook;
  Item mixed = kBook;
  mixed.source = "Penguin";
  Item other_letters = kBook;
  other_letters.source = "Penguin\x84";  // a to z only are upper-cased: \x84 stays, no \x8E
  EXPECT_TRUE(Selects(InventoryList::kByCompany, capitals.Record(), penguin));
  EXPECT_TRUE(Selects(InventoryList::kByCompany, mixed.Record(), penguin));
  EXPECT_FALSE(Selects(InventoryList::kByCompany, other_letters.Record(),
                       records::FitText("PENGUIN\x8E", 16)));
  // The beginning of a name is not enough: "PENG" and its blanks differ from "PENGUIN" in the
  // fifth character.
  EXPECT_FALSE(Selects(InventoryList::kByCompany, capitals.Record(), records::FitText("PENG", 16)));
  // List 4 needs both: the company (in capitals, as list 2) and the re-order condition (4 <= 5).
  EXPECT_TRUE(Selects(InventoryList::kReorderByCompany, mixed.Record(), penguin));
  EXPECT_TRUE(Selects(InventoryList::kReorderByCompany, capitals.Record(), penguin));
  // 6 is above the level 5, so the item drops off list 4 although its company still matches.
  capitals.qtyOnHand = "6";
  EXPECT_FALSE(Selects(InventoryList::kReorderByCompany, capitals.Record(), penguin));
}

}  // namespace
}  // namespace qm::inventory::testing
