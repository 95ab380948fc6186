// The inventory entry screen: the list, the cursor keys, Find, Get, Delete and the other keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory_shop.h"
#include "platform/keys.h"
#include "shell/program.h"

namespace qm::inventory::testing {
namespace {

using harness::Shop;

// Items "TITLE 01" .. "TITLE nn" with ISBNs 0000000001 .. 00000000nn.
std::vector<Item> Numbered(int count) {
  std::vector<Item> items;
  // Counting starts at 1, so item n is at index n - 1. The quantity is the item's number too,
  // which makes the rows differ in each column.
  for (int i = 1; i <= count; ++i) {
    items.push_back(Item{IsbnOf(i), "TITLE " + Digits(i, 2)});
    items.back().qtyOnHand = std::to_string(i);
  }
  return items;
}

TEST(InventoryBrowse, TheListShowsTheCurrentItemAndTheElevenAfterIt) {
  Shop shop;
  const std::vector<Item> items = Numbered(20);
  Seed(shop, items);
  // No key of the test comes before this check, so it sees the list as the entry screen first
  // shows it.
  shop.Then([&] {
    for (int row = 0; row < 12; ++row) EXPECT_EQ(ListRow(shop, row), Listed(items[row].Record()));
  });
  shop.Type("PgDn").Then([&] {
    // From item 13 on: items 13 to 20, then blank rows.
    for (int row = 0; row < 8; ++row) {
      // Row 0 is items[12], which is item 13, and row 7 is items[19], the last of the 20.
      EXPECT_EQ(ListRow(shop, row), Listed(items[12 + row].Record())) << row;
    }
    for (int row = 8; row < 12; ++row) EXPECT_EQ(ListRow(shop, row), std::string(74, ' '));
  });
  RunEntry(shop);
}

TEST(InventoryBrowse, AListRowIsIsbnTitleWithSuffixAndQuantity) {
  Shop shop;
  Seed(shop, {{"0306406152", "Emma", "", "", "", "", "", "", "", "  -3"}});
  shop.Then([&] {
    // The parts add up to the 74 characters of a list row: ISBN 10, gap 2, title 50, suffix and
    // gap 3, quantity 5 and 4 blanks.
    EXPECT_EQ(ListRow(shop, 0),
              "0306406152  " + records::FitText("Emma", 50) + "~  " + "  -3 " + "    ");
  });
  RunEntry(shop);
}

TEST(InventoryBrowse, TheCursorKeysMoveAndStopAtTheEnds) {
  // A page is 12 items: PgDn from 3 goes to 15, and from 15 it would reach 27 and stops at 20.
  // PgUp from 20 goes to 8, and from 8 it stops at 1.
  struct Step {
    const char* key;
    int expected;  // the item shown afterwards
  };
  // The PgUp to 1 comes from the fifth item, the last PgDn to 20 from the eleventh-last.
  const Step steps[] = {{"Up", 1},    {"Down", 2}, {"Down", 3},  {"PgDn", 15}, {"PgDn", 20},
                        {"Down", 20}, {"PgUp", 8}, {"PgUp", 1},  {"Down", 2},  {"Down", 3},
                        {"Down", 4},  {"Down", 5}, {"PgUp", 1},  {"PgDn", 13}, {"Up", 12},
                        {"Up", 11},   {"Up", 10},  {"PgDn", 20}, {"Up", 19}};
  Shop shop;
  Seed(shop, Numbered(20));
  for (const Step& step : steps) {
    // The step is captured by value, because the check runs inside RunEntry, after this loop and
    // its variable are gone.
    shop.Type(step.key).Then([&shop, step] {
      EXPECT_EQ(shop.Field(1), IsbnOf(step.expected)) << step.key << " to " << step.expected;
      EXPECT_TRUE(CommandPromptShown(shop)) << step.key;
    });
  }
  RunEntry(shop);
  // Moves that stop at an end of the list are silent as well.
  EXPECT_EQ(shop.Bells(), 0);
}

TEST(InventoryBrowse, FindShowsTheFirstTitleNotBeforeTheText) {
  struct Case {
    const char* typed;
    const char* expected_isbn;
  };
  const Case cases[] = {
      {"a", "0000000001"},                             // APPLE
      {"av", "0000000002"},                            // Avocado
      {"BANANA", "0000000003"},                        // the whole title
      {"b", "0000000003"},      {"bz", "0000000004"},  // the next title after
      {"zzz", "0000000004"},                           // after every title: the last item
  };
  for (const Case& c : cases) {
    // Each case gets its own shop, so no search starts from where the last one ended.
    Shop shop;
    Seed(shop, {{"0000000001", "APPLE"},
                {"0000000002", "Avocado"},
                {"0000000003", "BANANA"},
                {"0000000004", "CHERRY"}});
    // The two Downs make the third item current, so the cases that expect items 1, 2 and 4 pass
    // only if Find really moves. The lower case texts also show that case does not count.
    shop.Type("Down", "Down", "F").Then([&] {
      EXPECT_EQ(shop.Field(26),
                records::FitText(std::string(29, ' ') + "Enter  NAME  to FIND", 80));
      EXPECT_EQ(shop.CursorRow(), 5);
      EXPECT_EQ(shop.CursorColumn(), 28);
    });
    shop.Type(c.typed, "Enter").Then([&] {
      EXPECT_EQ(shop.Field(1), c.expected_isbn) << c.typed;
      EXPECT_TRUE(CommandPromptShown(shop));
    });
    // Browsing goes on from the item found.
    shop.Type("Up");
    RunEntry(shop);
  }
}

TEST(InventoryBrowse, FindWithEscOrABlankTextKeepsTheItem) {
  for (const char* end : {"Esc", "Enter"}) {
    Shop shop;
    Seed(shop, Numbered(3));
    // Starting from item 2 tells keeping the item apart from falling back to the first one.
    shop.Type("Down", "F", end).Then([&] {
      EXPECT_EQ(shop.Field(1), IsbnOf(2)) << end;
      EXPECT_EQ(shop.Field(2), records::FitText("TITLE 02", 50));
    });
    RunEntry(shop);
  }
}

TEST(InventoryBrowse, GetShowsTheItemOfAnIsbnAndBrowsingGoesOnFromIt) {
  Shop shop;
  Seed(shop, Numbered(10));
  shop.Type("G").Then([&] {
    EXPECT_EQ(shop.Field(26), records::FitText(std::string(29, ' ') + "Enter ISBN #  to GET", 80));
  });
  // Each digit is a key of its own, so this check waits for ten digits and Enter.
  shop.Type("0000000007", "Enter").Then([&] { EXPECT_EQ(shop.Field(1), IsbnOf(7)); });
  shop.Type("Down").Then([&] { EXPECT_EQ(shop.Field(1), IsbnOf(8)); });
  RunEntry(shop);
}

TEST(InventoryBrowse, GetOfAnUnknownIsbnSaysSoAndKeepsTheItem) {
  Shop shop;
  Seed(shop, Numbered(5));
  int bells = 0;
  // The bells are counted after the last digit and before Enter, so the check below measures only
  // what the failed Get adds.
  shop.Type("Down", "G", "9999999999").Then([&] { bells = shop.Bells(); });
  shop.Type("Enter").Then([&] {
    EXPECT_EQ(shop.Field(26),
              records::FitText(
                  std::string(15, ' ') + "Record Not Found...Press Any Key To Continue", 80));
    EXPECT_EQ(shop.Bells(), bells + 1);
  });
  // Space only answers the message. Item 2 is still current after it, and the Down that follows
  // goes to item 3.
  shop.Type("Space").Then([&] {
    EXPECT_EQ(shop.Field(1), IsbnOf(2));
    EXPECT_TRUE(CommandPromptShown(shop));
  });
  shop.Type("Down").Then([&] { EXPECT_EQ(shop.Field(1), IsbnOf(3)); });
  // Enter on a blank ISBN and Esc both leave the Get without a message, and item 3 stays.
  shop.Type("G", "Enter").Then([&] { EXPECT_EQ(shop.Field(1), IsbnOf(3)); });
  shop.Type("G", "Esc").Then([&] { EXPECT_EQ(shop.Field(1), IsbnOf(3)); });
  RunEntry(shop);
}

TEST(InventoryBrowse, DeleteAsksAndRemovesTheItemOnY) {
  for (const char* answer : {"Y", "y"}) {
    Shop shop;
    Seed(shop, Numbered(5));
    int bells = 0;
    // Taken just before D, so the one bell more belongs to the question.
    shop.Type("Down").Then([&] { bells = shop.Bells(); });
    shop.Type("D").Then([&] {
      EXPECT_EQ(
          shop.Field(26),
          records::FitText(
              std::string(16, ' ') + "Are You SURE You Want To Delete This Record? (Y) ", 80));
      EXPECT_EQ(shop.Bells(), bells + 1);
    });
    shop.Type(answer).Then([&] {
      EXPECT_EQ(shop.Field(1), IsbnOf(1));  // the first item
      // The list starts at the first item again. With item 2 gone its second row is item 3, which
      // is index 2 of the items as seeded.
      EXPECT_EQ(ListRow(shop, 1), Listed(Numbered(5)[2].Record()));
    });
    RunEntry(shop);
    // A helper that returns the stored records as strings, not the harness class of the same name.
    std::vector<std::string> stored = StoredRecords(shop);
    ASSERT_EQ(stored.size(), 4u);
    // The ISBN is the first ten characters of a record, which is enough to show that the deleted
    // item is the one missing.
    for (const std::string& record : stored) EXPECT_NE(record.substr(0, 10), IsbnOf(2));
    ExpectIndexesAgree(shop);
  }
}

TEST(InventoryBrowse, DeleteAnsweredWithAnotherKeyKeepsTheItem) {
  // F3 and Esc count as answers here: they are used up by the question and the command prompt
  // comes back, so they do not end the activity.
  for (const char* answer : {"n", "Enter", "F3", "Esc"}) {
    Shop shop;
    Seed(shop, Numbered(3));
    shop.Type("Down", "D", answer).Then([&] {
      EXPECT_EQ(shop.Field(1), IsbnOf(2)) << answer;
      EXPECT_TRUE(CommandPromptShown(shop));
    });
    RunEntry(shop);
    EXPECT_EQ(StoredRecords(shop).size(), 3u) << answer;
  }
}

TEST(InventoryBrowse, AfterTheLastItemIsDeletedEveryMoveReportsEmptyFileOnce) {
  Shop shop;
  Seed(shop, Numbered(1));
  // Y removes the only item, and the message stands until a key answers it.
  shop.Type("D", "Y").Then([&] { EXPECT_TRUE(ShowsMessage(shop, "Empty file")) << shop.Screen(); });
  shop.Type("Space").Then([&] {
    EXPECT_TRUE(CommandPromptShown(shop)) << shop.Screen();
    EXPECT_EQ(shop.Field(1), std::string(10, ' '));
    EXPECT_EQ(ListRow(shop, 0), std::string(74, ' '));
  });
  for (const char* move : {"Down", "Up", "PgDn", "PgUp"}) {
    // Each move is followed by a single Space. If the message came twice, the prompt would not be
    // back at the next check.
    shop.Type(move).Then([&shop, move] { EXPECT_TRUE(ShowsMessage(shop, "Empty file")) << move; });
    shop.Type("Space").Then([&shop, move] {
      EXPECT_TRUE(CommandPromptShown(shop)) << move << "\n" << shop.Screen();
    });
  }
  // Adding is still possible with no item to stand on. Nothing is entered, so the store is still
  // empty below.
  shop.Type("A").Then([&] { EXPECT_EQ(shop.Field(26), kEditPrompt); });
  RunEntry(shop);
  EXPECT_TRUE(StoredRecords(shop).empty());
  ExpectIndexesAgree(shop);
}

TEST(InventoryBrowse, HelpShowsTheHelpScreenThenTheItemAgain) {
  for (const char* help : {"H", "h", "Alt-H"}) {
    Shop shop;
    Seed(shop, Numbered(3));
    // Screen 1 is the help and screen 3 the entry screen. Down comes first so that returning to
    // item 2 differs from starting over at item 1.
    shop.Type("Down", help).Then([&] { EXPECT_EQ(shop.ScreenNumber(), 1) << help; });
    shop.Type("Space").Then([&] {
      EXPECT_EQ(shop.ScreenNumber(), 3);
      EXPECT_EQ(shop.Field(1), IsbnOf(2));
      // The current item heads the list, so row 0 is item 2, at index 1.
      EXPECT_EQ(ListRow(shop, 0), Listed(Numbered(3)[1].Record()));
      EXPECT_TRUE(CommandPromptShown(shop));
    });
    RunEntry(shop);
  }
}

TEST(InventoryBrowse, TheCommandPromptStandsOverTheBorderAndTheBorderComesBack) {
  Shop shop;
  Seed(shop, Numbered(2));
  shop.Then([&] {
    EXPECT_TRUE(CommandPromptShown(shop));
    EXPECT_EQ(shop.Attribute(kCommandPromptRow, 25), 0x0F);
    EXPECT_EQ(shop.CursorRow(), 24);
    EXPECT_EQ(shop.CursorColumn(), 74);
    EXPECT_FALSE(shop.console().CursorVisible());
  });
  // During an edit the border is whole again.
  shop.Type("C").Then(
      [&] { EXPECT_EQ(shop.Text(kCommandPromptRow, 25, 29), std::string(29, '\xC4')); });
  shop.Type("Esc");
  RunEntry(shop);
}

TEST(InventoryBrowse, AnyOtherKeyBeepsAndAFunctionKeyEndsTheActivity) {
  Shop shop;
  Seed(shop, Numbered(2));
  // Bells are counted from the making of the shop, so these exact numbers also require that
  // seeding and entering the screen ring none.
  shop.Type("x").Then([&] { EXPECT_EQ(shop.Bells(), 1); });
  shop.Type("Tab").Then([&] { EXPECT_EQ(shop.Bells(), 2); });
  // Down is there to be left over: if F5 did not end the activity, Down would be read and no key
  // would remain.
  shop.Type("F5", "Down");
  RunEntry(shop);
  // The program outlives its run, so the key it handed on can still be looked at.
  EXPECT_EQ(shop.program().PendingKey, platform::key::F(5));
  EXPECT_EQ(shop.KeysLeft(), 1u);  // the activity ended on F5
}

}  // namespace
}  // namespace qm::inventory::testing
