// The inventory entry screen: Add and its field editor.
#include <gtest/gtest.h>

#include <string>

#include "inventory_shop.h"

namespace qm::inventory::testing {
namespace {

using harness::Shop;

// The ISBN field is ten characters wide and Field returns its blanks too, so an empty field
// compares equal to ten blanks and not to an empty string.
const std::string kBlankIsbn(10, ' ');

TEST(InventoryAdd, AnEmptyInventoryStartsInAddAndEscReportsEmptyFileOnce) {
  Shop shop;
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 3);
    EXPECT_EQ(shop.Field(26), kEditPrompt);
    EXPECT_EQ(shop.CursorRow(), 5);
    EXPECT_EQ(shop.CursorColumn(), 9);
  });
  shop.Type("Esc").Then([&] { EXPECT_TRUE(ShowsMessage(shop, "Empty file")) << shop.Screen(); });
  // One key has to be enough to pass the message. Were it reported twice, the second one would
  // stand here in place of the command prompt.
  shop.Type("Space").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 3);
    EXPECT_TRUE(CommandPromptShown(shop)) << shop.Screen();
    EXPECT_EQ(shop.Field(1), kBlankIsbn);
    EXPECT_EQ(ListRow(shop, 0), std::string(74, ' '));
  });
  RunEntry(shop);
  EXPECT_EQ(shop.KeysLeft(), 0u);
  EXPECT_TRUE(StoredRecords(shop).empty());
}

TEST(InventoryAdd, EveryFieldTypedIsStoredWithBothKeys) {
  Shop shop;
  // Thirteen Enters for thirteen fields: the eighth, twelfth and thirteenth are left blank, and
  // Enter in the last one saves the item without F10.
  shop.Type("0306406152", "Enter", "A Tale of Two Cities", "Enter", "Dickens", "Enter", "PENGUIN",
            "Enter", "PO-1", "Enter", "4.50", "Enter", "9.95", "Enter", "Enter", "Nice copy",
            "Enter", "12", "Enter", "3", "Enter", "Enter", "Enter");
  Item item{"0306406152", "A Tale of Two Cities",
            "Dickens",    "PENGUIN",
            "PO-1",       "4.50",
            "9.95",       "",
            "Nice copy",  "12",
            "3"};
  shop.Then([&] {
    EXPECT_TRUE(CommandPromptShown(shop)) << shop.Screen();
    EXPECT_EQ(shop.Field(1), "0306406152");
    EXPECT_EQ(shop.Field(2), records::FitText("A Tale of Two Cities", 50));
    // The quantity is kept as typed and filled with blanks on the right to five characters; it is
    // not aligned as a number.
    EXPECT_EQ(shop.Field(10), "12   ");
    EXPECT_EQ(ListRow(shop, 0), Listed(item.Record()));
    EXPECT_EQ(ListRow(shop, 1), std::string(74, ' '));
  });
  RunEntry(shop);
  EXPECT_EQ(StoredRecords(shop), std::vector<std::string>{item.Record()});
  ExpectIndexesAgree(shop);
}

TEST(InventoryAdd, ALetterAOrEnterStartsAnAdd) {
  for (const char* key : {"A", "a", "Enter"}) {
    Shop shop;
    // With an item on file the screen opens at the command prompt instead of in an Add, so it is
    // the key under test that starts the editor.
    Seed(shop, {{"0306406152", "EXISTING"}});
    shop.Type(key).Then([&] {
      EXPECT_EQ(shop.Field(26), kEditPrompt) << key;
      EXPECT_EQ(shop.Field(1), kBlankIsbn) << key;
    });
    shop.Type("0000000001", "Enter", "Second", "F10");
    RunEntry(shop);
    EXPECT_EQ(StoredRecords(shop).size(), 2u) << key;
  }
}

TEST(InventoryAdd, AnExistingIsbnInAnyCaseIsRefusedAfterEveryFieldUntilChanged) {
  Shop shop;
  Seed(shop, {{"030640615X", "EXISTING"}});
  const std::string message =
      records::FitText(std::string(17, ' ') + "ISBN #  Exists...Press Any Key To Continue", 74);
  int bells = 0;
  // The count is taken after the ISBN is typed and before Enter, so the difference below is the
  // beep of the refusal alone.
  shop.Type("A", "030640615x").Then([&] { bells = shop.Bells(); });
  shop.Type("Enter").Then([&] {
    EXPECT_EQ(ListRow(shop, 6), message) << shop.Screen();
    EXPECT_EQ(shop.Bells(), bells + 1);
  });
  shop.Type("Space").Then([&] {
    // Still in the ISBN field, with what was typed.
    EXPECT_EQ(shop.Field(26), kEditPrompt);
    EXPECT_EQ(shop.Field(1), "030640615x");
    EXPECT_EQ(shop.CursorRow(), 5);
    EXPECT_EQ(shop.CursorColumn(), 9);
  });
  // F10 saves from whatever field is being edited, so it has to meet the same check; otherwise a
  // duplicate could be stored by never leaving the ISBN field with Enter.
  shop.Type("F10").Then([&] { EXPECT_EQ(ListRow(shop, 6), message) << shop.Screen(); });
  shop.Type("Space", "0306406152", "Enter", "Changed", "F10");
  RunEntry(shop);
  std::vector<std::string> stored = StoredRecords(shop);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], (Item{"0306406152", "Changed"}.Record()));
  EXPECT_EQ(stored[1], (Item{"030640615X", "EXISTING"}.Record()));
  ExpectIndexesAgree(shop);
}

TEST(InventoryAdd, ALeadingBlankInIsbnOrTitleBeepsAndKeepsTheField) {
  Shop shop;
  shop.Type("Enter").Then([&] {
    EXPECT_EQ(shop.Bells(), 1);
    EXPECT_EQ(shop.CursorColumn(), 9);
  });
  shop.Type("Space", "X", "Enter").Then([&] {
    EXPECT_EQ(shop.Bells(), 2);
    EXPECT_EQ(shop.CursorColumn(), 9);
  });
  // Once the ISBN is accepted the editor waits in the title, and the last Enter finds that field
  // blank: the third beep, with the cursor still at column 28.
  shop.Type("0306406152", "Ctrl-End", "Enter", "Enter").Then([&] {
    EXPECT_EQ(shop.Bells(), 3);
    EXPECT_EQ(shop.CursorColumn(), 28);  // still the Name field
  });
  shop.Type("Space", "Title", "Down").Then([&] { EXPECT_EQ(shop.Bells(), 4); });
  // Ctrl-End clears whatever the field still holds behind the new text, so nothing of the refused
  // title can end up in the record.
  shop.Type("Title", "Ctrl-End", "F10");
  RunEntry(shop);
  EXPECT_EQ(StoredRecords(shop), (std::vector<std::string>{Item{"0306406152", "Title"}.Record()}));
}

// The blank title that Enter refuses in the title field is accepted here, because F10 in the ISBN
// field saves without ever entering the title.
TEST(InventoryAdd, F10InTheIsbnFieldSavesAnItemWithABlankTitle) {
  Shop shop;
  shop.Type("0306406152", "F10");
  RunEntry(shop);
  std::vector<std::string> stored = StoredRecords(shop);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], Item{"0306406152"}.Record());
  // The title key is the 50-character title followed by the suffix, so an item with a blank title
  // still has a key of its own in the title index.
  EXPECT_EQ(records::NameKey(stored[0]), std::string(50, ' ') + "~");
  ExpectIndexesAgree(shop);
}

TEST(InventoryAdd, TheEditorMovesBetweenFieldsAndKeepsTheFieldOnOtherKeys) {
  struct Step {
    const char* key;
    int row;
    int column;  // where the cursor waits in the field edited next
  };
  // Each step starts where the one before left the cursor, so the order matters. Fields 1, 2 and 3
  // start at columns 9, 28 and 11, and 33 is 28 plus the five letters of "Title". Tab, Alt-D, F3
  // and Alt-C do not leave the field: the cursor returns to its start at 28.
  const Step steps[] = {
      {"Up", 5, 9},      // Up on field 1 keeps it
      {"Down", 5, 28},   // field 2
      {"Title", 5, 33},  // (typed)
      {"Tab", 5, 28},   {"Alt-D", 5, 28}, {"F3", 5, 28},
      {"Alt-C", 5, 28}, {"Enter", 6, 11},  // field 3
      {"Up", 5, 28},    {"PgUp", 5, 9},   {"Enter", 5, 28},
  };
  Shop shop;
  shop.Type("0306406152");
  for (const Step& step : steps) {
    // The check copies the step because it runs later, during RunEntry, when this loop is over.
    shop.Type(step.key).Then([&shop, step] {
      EXPECT_EQ(shop.CursorRow(), step.row) << step.key;
      EXPECT_EQ(shop.CursorColumn(), step.column) << step.key;
    });
  }
  // The steps end in field 2, so eleven Downs reach field 13, and the twelfth must leave the
  // cursor there.
  for (int i = 0; i < 11; ++i) shop.Type("Down");  // field 13
  shop.Type("Down").Then([&] {
    EXPECT_EQ(shop.CursorRow(), 9);
    EXPECT_EQ(shop.CursorColumn(), 70);
  });
  shop.Type("01-02-90", "Enter").Then([&] { EXPECT_TRUE(CommandPromptShown(shop)); });
  RunEntry(shop);
  Item item{"0306406152", "Title"};
  item.lastSaleDate = "01-02-90";
  EXPECT_EQ(StoredRecords(shop), std::vector<std::string>{item.Record()});
}

TEST(InventoryAdd, ALowerCaseXIsStoredAsCapitalAndFoundInEitherCase) {
  for (const char* typed : {"030640615x", "030640615X"}) {
    Shop shop;
    shop.Type("030640615x", "Enter", "Book", "F10");
    shop.Type("G", typed, "Enter").Then([&] {
      EXPECT_EQ(shop.Field(1), "030640615X");
      // A failed Get could still leave this ISBN on screen, since it is the only item on file, so
      // the message has to be ruled out as well.
      EXPECT_EQ(shop.Field(26).find("Record Not Found"), std::string::npos);
    });
    RunEntry(shop);
    EXPECT_EQ(StoredRecords(shop), (std::vector<std::string>{Item{"030640615X", "Book"}.Record()}));
    ExpectIndexesAgree(shop);
  }
}

TEST(InventoryAdd, TitlesDifferingInCaseGetTheLowestFreeSuffix) {
  Shop shop;
  Seed(shop, {{"0000000001", "Moby Dick"}});
  shop.Type("A", "0000000002", "Enter", "MOBY DICK", "F10");
  RunEntry(shop);
  std::vector<std::string> stored = StoredRecords(shop);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], (Item{"0000000001", "Moby Dick"}.Record()));
  std::string second = Item{"0000000002", "MOBY DICK"}.Record();
  // Offset 60 holds the suffix, behind 10 characters of ISBN and 50 of title. The two titles count
  // as the same apart from case and the first already has "~" (0x7E), so the second gets the next
  // character, 0x7F.
  second[60] = '\x7f';
  EXPECT_EQ(stored[1], second);

  // With the "~" item gone, the next item of that title gets "~" again.
  shop.Type("Up", "D", "Y", "A", "0000000003", "Enter", "moby dick", "F10");
  RunEntry(shop);
  stored = StoredRecords(shop);
  ASSERT_EQ(stored.size(), 2u);
  // Item 0000000003 comes first although its ISBN is higher: the records are in title order, the
  // titles are equal apart from case, and "~" sorts before 0x7F.
  EXPECT_EQ(stored[0], (Item{"0000000003", "moby dick"}.Record()));
  EXPECT_EQ(stored[1], second);
  ExpectIndexesAgree(shop);
}

}  // namespace
}  // namespace qm::inventory::testing
