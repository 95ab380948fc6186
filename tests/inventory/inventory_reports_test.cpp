// The printed inventory lists through the menu on the general page, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/report_lines.h"
#include "inventory_shop.h"
#include "platform/keys.h"
#include "shell/program.h"

namespace qm::inventory::testing {
namespace {

using harness::Shop;

// Every printed line must end with this pair: Lines() appends it and PrintedLines() splits on it,
// so the expected and the actual text share one definition.
const std::string kCrLf = "\r\n";
const std::string kFormFeedLine = "\f\r\n";

void RunReports(Shop& shop) { shop.RunActivity(InventoryReports); }

// Every entry gets a line end, the last one too, and an empty entry becomes a bare line end. That
// is how the cases below write the blank third line of a three-line item.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + kCrLf;
  return text;
}

// A small inventory: stored in title order as listed here.
std::vector<Item> SmallInventory() {
  // The values sit on the edges of the selections. Quantity against re-order level is 10/5, 2/5,
  // 5/5 and blank/blank, and all but the first count as due for re-order, so equal is enough. Sale
  // prices are 1.50, blank, 0.00 and 7.00, and only the first and last count as on sale.
  std::vector<Item> items(4);
  items[0] = {"0000000001", "Alpha", "", "PENGUIN", "P-1", "1.00", "2.00", "1.50", "", "10", "5"};
  items[1] = {"0000000002", "Beta", "", "Penguin", "P-2", "3.00", "6.00", "", "", "2", "5"};
  items[2] = {"0000000003", "Gamma", "", "PENGUIN", "P-3", "4.00", "8.00", "0.00", "", "5", "5"};
  // "Delta Zulu" sorts before "Gamma", so lists in title order print r(3) before r(2).
  items[3] = {"0000000004", "Delta Zulu", "", "HARPER", "H-9", "5.00", "9.00", "7.00", "", "", ""};
  return items;
}

TEST(InventoryReports, TheMenuShowsTheFiveListsAndThePrompt) {
  Shop shop;
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(shop.Text(8, 13, 54), records::FitText("         1. Print Full Inventory List ", 54));
    EXPECT_EQ(shop.Text(10, 13, 54),
              records::FitText("         2. Print Inventory List by Company", 54));
    EXPECT_EQ(shop.Text(12, 13, 54),
              records::FitText("         3. Print Complete Re-Order List   ", 54));
    EXPECT_EQ(shop.Text(14, 13, 54),
              records::FitText("         4. Print Re-Order List by Company ", 54));
    EXPECT_EQ(shop.Text(16, 13, 54),
              records::FitText("         5. List of Items on Sale          ", 54));
    EXPECT_EQ(
        shop.Row(24),
        records::FitText(std::string(20, ' ') + "Enter Option Desired     [F1] to [F10]", 80));
    EXPECT_EQ(shop.CursorRow(), 24);
    EXPECT_EQ(shop.CursorColumn(), 64);
  });
  // F1 is no list option: it ends the activity and is handed on in PendingKey, with nothing
  // printed.
  shop.Type("F1");
  RunReports(shop);
  EXPECT_EQ(shop.program().PendingKey, platform::key::F(1));
  EXPECT_TRUE(shop.Printed().empty());
}

TEST(InventoryReports, EachListPrintsTheItemsItSelectsInTitleOrder) {
  const std::vector<Item> items = SmallInventory();
  // Gives the record as stored for item i, so the expected lines come from the same line builders
  // the lists use. This test covers selection and order, not the layout within a line.
  auto r = [&](int i) { return items[i].Record(); };
  struct Case {
    std::vector<const char*> keys;
    std::string printed;
  };
  // List 1 takes one line per item, the others three: two lines of text and a blank one. List 2
  // for "penguin" selects items 0, 1 and 2; list 4 keeps of these only the two due for re-order, 1
  // and 2.
  const Case cases[] = {
      {{"1"}, Lines({LineA1(r(0)), LineA1(r(1)), LineA1(r(3)), LineA1(r(2))})},
      // The company typed in lower case finds its sources stored in any case ("Penguin" too).
      {{"2", "penguin", "Enter"},
       Lines({LineA2(r(0)), LineB2(r(0)), "", LineA2(r(1)), LineB2(r(1)), "", LineA2(r(2)),
              LineB2(r(2)), ""})},
      {{"3"},
       Lines({LineA2(r(1)), LineB3(r(1)), "", LineA2(r(3)), LineB3(r(3)), "", LineA2(r(2)),
              LineB3(r(2)), ""})},
      // Whatever key ends the company entry starts the list; "Penguin" is the same company.
      {{"4", "PENGUIN", "Esc"},
       Lines({LineA2(r(1)), LineB3(r(1)), "", LineA2(r(2)), LineB3(r(2)), ""})},
      {{"5"}, Lines({LineA2(r(0)), LineB2(r(0)), "", LineA2(r(3)), LineB2(r(3)), ""})},
  };
  for (const Case& c : cases) {
    Shop shop;
    Seed(shop, items);
    for (const char* key : c.keys) shop.Type(key);
    // Runs after the last key of the case, so it also proves that the menu is back once the list
    // has printed.
    shop.Then([&] {
      EXPECT_EQ(shop.ScreenNumber(), 5);
      EXPECT_TRUE(shop.ScreenHas("1. Print Full Inventory List"));
    });
    RunReports(shop);
    EXPECT_EQ(shop.Printed(), c.printed) << c.keys[0];
  }
}

TEST(InventoryReports, TheCompanyPromptAndEntry) {
  Shop shop;
  Seed(shop, SmallInventory());
  shop.Type("2").Then([&] {
    EXPECT_EQ(shop.Row(24),
              records::FitText(std::string(20, ' ') + "Enter Company (Supplier's) Name", 80));
    EXPECT_EQ(shop.CursorRow(), 20);  // field 15
    EXPECT_EQ(shop.CursorColumn(), 13);
  });
  shop.Type("harper", "Enter");
  RunReports(shop);
  // The only HARPER item, found although the company was typed in lower case.
  const Item item = SmallInventory()[3];
  EXPECT_EQ(shop.Printed(), Lines({LineA2(item.Record()), LineB2(item.Record()), ""}));
}

TEST(InventoryReports, TheCompanyListFindsASourceTypedInAnyCase) {
  const std::vector<Item> items = {
      {"0000000001", "Alpha", "", "Scholastic", "S-1"},
      {"0000000002", "Beta", "", "SCHOLASTIC", "S-2"},
      {"0000000003", "Gamma", "", "Scholastic Inc", "S-3"},
      {"0000000004", "Kappa", "", "scholastic", "S-4"},
  };
  Shop shop;
  Seed(shop, items);
  shop.Type("2", "Scholastic", "Enter");
  RunReports(shop);
  std::vector<std::string> expected;
  // Item 2, "Scholastic Inc", is left out: the whole source has to match apart from case, not just
  // its beginning.
  for (int i : {0, 1, 3}) {
    for (const std::string& line : {LineA2(items[i].Record()), LineB2(items[i].Record())}) {
      expected.push_back(line);
    }
    expected.push_back("");
  }
  EXPECT_EQ(shop.Printed(), Lines(expected));
}

// The three-digit padding makes title order equal number order; unpadded, "TITLE 10" would sort
// before "TITLE 2". Quantity, re-order level and sale price stay blank.
std::vector<Item> Numbered(int count) {
  std::vector<Item> items;
  for (int i = 1; i <= count; ++i) {
    items.push_back(Item{IsbnOf(i), "TITLE " + Digits(i, 3), "", "PENGUIN"});
  }
  return items;
}

// The printed lines split at the line ends.
std::vector<std::string> PrintedLines(const std::string& printed) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Stepping by 2 skips the line end, so after the loop `start` is just past the last one. It
  // equals the size only if the text ends with a complete line; an empty printout passes with no
  // lines.
  for (size_t end; (end = printed.find(kCrLf, start)) != std::string::npos; start = end + 2) {
    lines.push_back(printed.substr(start, end - start));
  }
  EXPECT_EQ(start, printed.size()) << "the printout ends inside a line";
  return lines;
}

// Positions count from 0 and include earlier form feeds. Only a line holding nothing but the form
// feed counts.
std::vector<size_t> FormFeedsAt(const std::vector<std::string>& lines) {
  std::vector<size_t> at;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "\f") at.push_back(i);
  }
  return at;
}

TEST(InventoryReports, AFormFeedFollowsEverySixtiethLineAndNoneEndsTheList) {
  Shop shop;
  Seed(shop, Numbered(125));
  shop.Type("1");
  RunReports(shop);
  const std::vector<std::string> lines = PrintedLines(shop.Printed());
  ASSERT_EQ(lines.size(), 127u);
  EXPECT_EQ(FormFeedsAt(lines), (std::vector<size_t>{60, 121}));
  EXPECT_EQ(lines.back(), LineA1(Numbered(125)[124].Record()));
}

TEST(InventoryReports, ThreeLineListsFeedAfterEveryTwentyItems) {
  Shop shop;
  Seed(shop, Numbered(45));
  shop.Type("2", "PENGUIN", "Enter");
  RunReports(shop);
  const std::vector<std::string> lines = PrintedLines(shop.Printed());
  // 20 items of 3 lines make 60, so the feeds fall at the same places as in the one-line list and
  // never split an item.
  ASSERT_EQ(lines.size(), 45u * 3 + 2);
  EXPECT_EQ(FormFeedsAt(lines), (std::vector<size_t>{60, 121}));
}

TEST(InventoryReports, TheFullListCarriesTheLineCountOfTheListBefore) {
  Shop shop;
  std::vector<Item> items = Numbered(50);
  for (int i = 0; i < 7; ++i) items[i].reorderLevel = "1";  // 7 items to re-order (qty 0)
  // An item with both numbers blank would be listed for re-order too, so the other 43 get a
  // quantity to keep them out of list 3.
  for (size_t i = 7; i < items.size(); ++i) items[i].qtyOnHand = "9";
  Seed(shop, items);
  shop.Type("3", "1");
  RunReports(shop);
  const std::vector<std::string> lines = PrintedLines(shop.Printed());
  // 21 lines of list 3, then list 1 feeds after its 39th item.
  ASSERT_EQ(lines.size(), 21u + 50 + 1);
  EXPECT_EQ(FormFeedsAt(lines), (std::vector<size_t>{21 + 39}));
  // 21 lines plus 39 items make 60, so the line just before the feed is the 39th item, index 38.
  EXPECT_EQ(lines[21 + 38], LineA1(items[38].Record()));
}

TEST(InventoryReports, LeavingAndComingBackStartsTheCountAgain) {
  Shop shop;
  std::vector<Item> items = Numbered(50);
  Seed(shop, items);
  // The first run leaves the count at 50 lines. Were it kept, the second run would feed after its
  // 10th item; with a fresh count, 50 lines need no feed.
  shop.Type("5", "1", "F2");  // list 5 selects nothing
  RunReports(shop);
  shop.printer().ClearSent();
  shop.Type("1");
  RunReports(shop);
  EXPECT_EQ(FormFeedsAt(PrintedLines(shop.Printed())), (std::vector<size_t>{}));
}

TEST(InventoryReports, AnEmptyInventoryShowsEmptyFileAndPrintsNothing) {
  Shop shop;
  shop.Type("1").Then([&] { EXPECT_TRUE(ShowsMessage(shop, "Empty file")) << shop.Screen(); });
  shop.Type("Space").Then([&] { EXPECT_TRUE(shop.ScreenHas("5. List of Items on Sale")); });
  RunReports(shop);
  EXPECT_TRUE(shop.Printed().empty());
}

TEST(InventoryReports, HelpRepaintsTheMenuAndOtherKeysOnlyThePrompt) {
  Shop shop;
  shop.Type("h").Then([&] { EXPECT_EQ(shop.ScreenNumber(), 1); });
  shop.Type("Space").Then([&] { EXPECT_TRUE(shop.ScreenHas("1. Print Full Inventory List")); });
  // Neither key is an option, so the menu stays on the general page and asks again.
  shop.Type("9", "x").Then([&] {
    EXPECT_TRUE(shop.ScreenHas("Enter Option Desired"));
    EXPECT_EQ(shop.ScreenNumber(), 5);
  });
  shop.Type("Esc");
  RunReports(shop);
  EXPECT_EQ(shop.program().PendingKey, shell::QuitRequest());
  EXPECT_TRUE(shop.Printed().empty());
}

TEST(InventoryReports, AListThePrinterCannotTakeIsToldThenTheMenuComesBack) {
  struct Case {
    std::vector<const char*> keys;
    std::string told;
  };
  const Case cases[] = {
      {{"1"}, "Inventory list 1 NOT printed: printer not ready...Press Any Key"},
      {{"4", "PENGUIN", "Enter"}, "Inventory list 4 NOT printed: disk full...Press Any Key"},
  };
  for (const Case& c : cases) {
    Shop shop;
    Seed(shop, SmallInventory());
    shop.printer().SetStatus(platform::kStatusNotReady);
    // The printer is not ready in this case as well, yet the message expected is the disk trouble,
    // so that reason wins over the status. The std::string makes this compare text rather than
    // pointers.
    if (c.keys[0] == std::string("4")) shop.printer().SetTrouble(platform::JobTrouble::kDiskFull);
    for (const char* key : c.keys) shop.Type(key);
    // Declared outside the callbacks because they run later, inside RunReports: the first stores
    // the count while the message is up, the second checks that the key dismissing it rang no
    // bell.
    int bells = 0;
    shop.Then([&] {
          EXPECT_EQ(shop.Row(24), records::FitText(c.told, 80));
          EXPECT_TRUE(shop.ScreenHas("1. Print Full Inventory List"));  // the menu stays
          bells = shop.Bells();
        })
        .Type("x")
        .Then([&] {
          EXPECT_EQ(shop.Row(24).substr(20, 20), "Enter Option Desired");
          EXPECT_EQ(shop.CursorRow(), 24);
          EXPECT_EQ(shop.CursorColumn(), 64);
          EXPECT_EQ(shop.Bells(), bells);
        });
    RunReports(shop);
    // Makes sure a print job was really attempted, so the message does not stand for a list that
    // was never started.
    EXPECT_GT(shop.printer().Jobs(), 0) << c.keys[0];
  }
}

}  // namespace
}  // namespace qm::inventory::testing
