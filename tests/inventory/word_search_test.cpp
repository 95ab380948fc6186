// The search by words on the inventory screen (Alt-W): the words on the bottom line, the list of
// what they find, Enter showing the item chosen, and an index that stays current with F1's own
// adds and changes.
#include <gtest/gtest.h>

#include <string>

#include "inventory_shop.h"
#include "platform/keys.h"
#include "shell/program.h"

namespace qm::inventory::testing {
namespace {

using harness::Shop;

constexpr int kBottomRow = 24;
constexpr int kHeadingRow = 5;
constexpr int kFirstHitRow = 6;
constexpr int kCountRow = 22;
constexpr uint8_t kChosenAttribute = 0x70;

const Item kMiserables{
    "0140444300", "Les Mis\x82rables", "Victor Hugo", "", "", "6.00", "12.95", "", "", "4"};
const Item kNotreDame{
    "0140443533", "Notre-Dame de Paris", "Victor Hugo", "", "", "5.00", "10.50", "8.99", "", "2"};
const Item kZauberberg{
    "0679772871", "Der Zauberberg", "Thomas Mann", "", "", "7.00", "15.00", "", "", "1"};

void SeedShelf(Shop& shop) { Seed(shop, {kMiserables, kNotreDame, kZauberberg}); }

// A row of the list from its second cell: ISBN, title, author, price and mark, on hand.
std::string HitRow(Shop& shop, int i) { return shop.Text(kFirstHitRow + i, 1, 78); }

TEST(InventoryWordSearch, TheWordsFindTheItemAndEnterShowsIt) {
  Shop shop;
  SeedShelf(shop);
  shop.Type("Alt-W").Then([&] {
    EXPECT_EQ(shop.Text(kBottomRow, 0, 16), " Words to find: ");
    EXPECT_EQ(shop.CursorRow(), kBottomRow);
    EXPECT_EQ(shop.CursorColumn(), 16);
  });
  shop.Type("miser", "Enter").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(shop.Text(kHeadingRow, 1, 11), "ISBN       ");
    EXPECT_EQ(HitRow(shop, 0), "0140444300 " + records::FitText("Les Mis\x82rables", 32) +
                                   records::FitText("Victor Hugo", 23) + " 12.95     4");
    EXPECT_EQ(shop.Attribute(kFirstHitRow, 1), kChosenAttribute);
    EXPECT_EQ(HitRow(shop, 1), std::string(78, ' '));
    EXPECT_EQ(shop.Text(kCountRow, 1, 18), " 1 of 1 item found");
  });
  shop.Type("Enter").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 3);
    EXPECT_EQ(shop.Field(1), "0140444300");
    EXPECT_EQ(shop.Field(2), records::FitText("Les Mis\x82rables", 50));
    EXPECT_EQ(ListRow(shop, 0), Listed(kMiserables.Record()));
    EXPECT_TRUE(CommandPromptShown(shop));
  });
  // Browsing goes on from the item shown, as after Get.
  shop.Type("Down").Then([&] { EXPECT_EQ(shop.Field(1), "0140443533"); });
  RunEntry(shop);
  EXPECT_EQ(shop.Bells(), 0);
}

TEST(InventoryWordSearch, TheAuthorFindsBothInTitleOrderAndTheCursorChooses) {
  Shop shop;
  SeedShelf(shop);
  shop.Type("Alt-W", "VICTOR hugo", "Enter").Then([&] {
    EXPECT_EQ(HitRow(shop, 0).substr(0, 10), "0140444300");
    // A sale price is shown with its mark.
    EXPECT_EQ(HitRow(shop, 1).substr(0, 10), "0140443533");
    EXPECT_EQ(HitRow(shop, 1).substr(66), "  8.99*    2");
    EXPECT_EQ(shop.Text(kCountRow, 1, 19), " 1 of 2 items found");
  });
  shop.Type("Down").Then([&] {
    EXPECT_EQ(shop.Attribute(kFirstHitRow + 1, 1), kChosenAttribute);
    EXPECT_NE(shop.Attribute(kFirstHitRow, 1), kChosenAttribute);
    EXPECT_EQ(shop.Text(kCountRow, 1, 19), " 2 of 2 items found");
  });
  // Past the last item: a bell, nothing moves.
  shop.Type("Down", "Enter").Then([&] {
    EXPECT_EQ(shop.Field(1), "0140443533");
    EXPECT_EQ(shop.Bells(), 1);
  });
  RunEntry(shop);
}

TEST(InventoryWordSearch, NothingFoundIsToldOnTheBottomLine) {
  Shop shop;
  SeedShelf(shop);
  shop.Type("Alt-W", "hugo mann", "Enter").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 3);
    EXPECT_NE(shop.Row(kBottomRow).find("No title or author holds those words"), std::string::npos)
        << shop.Screen();
    EXPECT_EQ(shop.Bells(), 1);
  });
  shop.Type("Space").Then([&] {
    EXPECT_EQ(shop.Field(1), "0679772871");  // the first title, as before
    EXPECT_TRUE(CommandPromptShown(shop));
  });
  RunEntry(shop);
}

TEST(InventoryWordSearch, EscLeavesThePromptAndTheList) {
  Shop shop;
  SeedShelf(shop);
  shop.Type("Down", "Alt-W", "Esc").Then([&] {
    EXPECT_EQ(shop.Field(1), "0140444300");
    EXPECT_TRUE(CommandPromptShown(shop));
  });
  shop.Type("Alt-W", "mann", "Enter", "Esc").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 3);
    EXPECT_EQ(shop.Field(1), "0140444300");
    EXPECT_TRUE(CommandPromptShown(shop));
  });
  RunEntry(shop);
  EXPECT_EQ(shop.Bells(), 0);
}

TEST(InventoryWordSearch, AFunctionKeyFromTheListGoesToItsActivity) {
  for (const char* key : {"F2", "Alt-K"}) {
    Shop shop;
    SeedShelf(shop);
    shop.Type("Alt-W", "mann", "Enter", key);
    RunEntry(shop);
    EXPECT_EQ(shop.KeysLeft(), 0U) << key;
    const platform::Key expected =
        std::string(key) == "F2" ? platform::key::kF2 : platform::key::kF11;
    EXPECT_EQ(shop.program().PendingKey, expected) << key;
  }
}

TEST(InventoryWordSearch, TheIndexIsBuiltWhileTheProgramWaitsForAKey) {
  Shop shop;
  SeedShelf(shop);
  // A key already waiting is read at once: nothing is built before it.
  shop.Then([&] { EXPECT_FALSE(shop.program().wordIndex.built()); });
  shop.Type("Down").Then([&] {
    // With no key waiting the index is built before the program asks for one.
    EXPECT_TRUE(shop.program().wordIndex.built());
    EXPECT_EQ(shop.program().wordIndex.size(), 3U);
  });
  RunEntry(shop);
}

TEST(InventoryWordSearch, AnItemAddedOrChangedOnF1IsFoundAtOnce) {
  Shop shop;
  SeedShelf(shop);
  // The first search builds the index.
  shop.Type("Alt-W", "hugo", "Enter", "Esc");
  // Added: found by the next search.
  shop.Type("A", "0451419448", "Enter", "Quatrevingt-treize", "Enter", "Victor Hugo", "F10");
  shop.Type("Alt-W", "treize", "Enter").Then([&] {
    EXPECT_EQ(HitRow(shop, 0).substr(0, 10), "0451419448") << shop.Screen();
    EXPECT_EQ(shop.Text(kCountRow, 1, 18), " 1 of 1 item found");
  });
  // Changed: its new title is found, its old one no more.
  shop.Type("Enter", "C", "Enter", "Ninety-Three", "Ctrl-End", "F10");
  shop.Type("Alt-W", "treize", "Enter").Then([&] {
    EXPECT_NE(shop.Row(kBottomRow).find("No title or author holds those words"), std::string::npos)
        << shop.Screen();
  });
  shop.Type("Space", "Alt-W", "ninety", "Enter").Then([&] {
    EXPECT_EQ(HitRow(shop, 0).substr(0, 10), "0451419448") << shop.Screen();
  });
  // Deleted: gone from the list.
  shop.Type("Enter", "D", "Y", "Alt-W", "hugo", "Enter").Then([&] {
    EXPECT_EQ(shop.Text(kCountRow, 1, 19), " 1 of 2 items found") << shop.Screen();
  });
  RunEntry(shop);
  ExpectIndexesAgree(shop);
}

}  // namespace
}  // namespace qm::inventory::testing
