// Price updates: the ISBN loop on the inventory screen and the rewrite of four members in place.
#include <gtest/gtest.h>

#include <string>

#include "inventory_shop.h"
#include "platform/keys.h"
#include "shell/program.h"

namespace qm::inventory::testing {
namespace {

using harness::Shop;

const std::string kIsbnPrompt = records::FitText(
    std::string(13, ' ') + "Enter ISBN number Then various Costs     [F1] to [F9]", 80);

const Item kBook{"030640615X", "Emma",   "Austen", "PENGUIN", "P-1", "4.50",    "9.95",
                 "",           "A note", "12",     "3",       "7",   "01-02-90"};

void RunPriceUpdates(Shop& shop) { shop.RunActivity(PriceUpdates); }

// The nodes of the key files (everything after the 512-byte header block) must not change: a
// rewrite in place touches the data file only. (The headers hold the position, which moves.)
struct KeyFiles {
  std::string isbn;
  std::string name;
  explicit KeyFiles(Shop& shop)
      : isbn(shop.FileBytes(records::kIsbnIndexFileName).substr(512)),
        name(shop.FileBytes(records::kNameIndexFileName).substr(512)) {}
  bool operator==(const KeyFiles&) const = default;
};

// The records of the data file, after its 32-byte header (which holds the current record).
std::string DataRecords(Shop& shop) {
  return shop.FileBytes(records::kInventoryDataFileName).substr(32);
}

TEST(PriceUpdates, AsksForAnIsbnOnTheInventoryScreen) {
  Shop shop;
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 3);
    EXPECT_EQ(shop.Row(24), kIsbnPrompt);
    EXPECT_EQ(shop.CursorRow(), 5);
    EXPECT_EQ(shop.CursorColumn(), 9);
  });
  RunPriceUpdates(shop);
}

TEST(PriceUpdates, EnterFourTimesRewritesTheRecordUnchanged) {
  Shop shop;
  Seed(shop, {kBook});
  const std::string data_before = DataRecords(shop);
  shop.Type("030640615x", "Enter").Then([&] {
    EXPECT_EQ(shop.Field(1), "030640615X");
    EXPECT_EQ(shop.Field(2), records::FitText("Emma", 50));
    EXPECT_EQ(shop.Field(13), "01-02-90");
    EXPECT_EQ(shop.CursorRow(), 7);  // the Cost field
    EXPECT_EQ(shop.CursorColumn(), 32);
  });
  shop.Type("Enter", "Enter", "Enter", "Enter").Then([&] {
    EXPECT_EQ(shop.Row(24), kIsbnPrompt);  // the next ISBN
    EXPECT_EQ(shop.Field(1), std::string(10, ' '));
  });
  RunPriceUpdates(shop);
  EXPECT_EQ(StoredRecords(shop), std::vector<std::string>{kBook.Record()});
  EXPECT_EQ(DataRecords(shop), data_before);
  ExpectIndexesAgree(shop);
}

TEST(PriceUpdates, TheFourEditsAreStoredWhateverKeyEndsThem) {
  Shop shop;
  Seed(shop, {kBook, {"0000000001", "Other"}});
  const KeyFiles keys_before(shop);
  // Esc in Cost goes on to Sell Price; F3 and Up end their edits like Enter.
  shop.Type("030640615X", "Enter", "5.25", "Esc", "10", "Ctrl-End", "F3", "8.99", "Up", "  -3",
            "Ctrl-End", "Esc");
  shop.Then([&] { EXPECT_EQ(shop.Row(24), kIsbnPrompt); });
  RunPriceUpdates(shop);
  Item changed = kBook;
  changed.cost = "5.25";
  changed.sellPrice = "10";
  changed.salePrice = "8.99";
  changed.qtyOnHand = "  -3";
  const std::vector<std::string> stored = StoredRecords(shop);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], changed.Record());
  EXPECT_EQ(stored[1], (Item{"0000000001", "Other"}.Record()));
  EXPECT_EQ(KeyFiles(shop), keys_before);
  ExpectIndexesAgree(shop);
  // The utility returned to its caller only when the script ran out: F3 in an edit is no command.
  EXPECT_EQ(shop.KeysLeft(), 0u);
}

TEST(PriceUpdates, AnUnknownIsbnBeepsAndAsksAgain) {
  Shop shop;
  Seed(shop, {kBook});
  int bells = 0;
  shop.Then([&] { bells = shop.Bells(); });
  shop.Type("9999999999", "Enter").Then([&] {
    EXPECT_EQ(shop.Bells(), bells + 1);
    EXPECT_EQ(shop.Row(24), kIsbnPrompt);
    EXPECT_EQ(shop.Field(1), std::string(10, ' '));
  });
  shop.Type("Enter").Then([&] { EXPECT_EQ(shop.Bells(), bells + 2); });
  RunPriceUpdates(shop);
  EXPECT_EQ(StoredRecords(shop), std::vector<std::string>{kBook.Record()});
}

TEST(PriceUpdates, AFunctionKeyOrEscInTheIsbnEntryEndsIt) {
  struct Case {
    const char* key;
    platform::Key pending;
  };
  const Case cases[] = {
      {"F10", platform::key::kF10},
      {"F1", platform::key::kF1},
      {"Esc", shell::QuitRequest()},
  };
  for (const Case& c : cases) {
    Shop shop;
    Seed(shop, {kBook});
    shop.Type("030640615X", c.key, "Enter");
    RunPriceUpdates(shop);
    EXPECT_EQ(shop.program().PendingKey, c.pending) << c.key;
    EXPECT_EQ(shop.KeysLeft(), 1u) << c.key;
    EXPECT_EQ(StoredRecords(shop), std::vector<std::string>{kBook.Record()});
  }
}

TEST(PriceUpdates, AltHShowsHelpThenGoesOnWithTheIsbnTyped) {
  Shop shop;
  Seed(shop, {kBook});
  int bells = 0;
  shop.Then([&] { bells = shop.Bells(); });
  shop.Type("Alt-H").Then([&] { EXPECT_EQ(shop.ScreenNumber(), 1); });
  shop.Type("Space").Then([&] {
    // The blank ISBN: a beep and a fresh entry, no second help screen.
    EXPECT_EQ(shop.Bells(), bells + 1);
    EXPECT_EQ(shop.ScreenNumber(), 3);
    EXPECT_EQ(shop.Row(24), kIsbnPrompt);
  });
  // With an ISBN typed the item comes up on the inventory screen after the help screen.
  shop.Type("030640615X", "Alt-H", "Space").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 3);
    EXPECT_EQ(shop.Field(2), records::FitText("Emma", 50));
  });
  shop.Type("1.11", "Ctrl-End", "Enter", "Enter", "Enter", "Enter");
  RunPriceUpdates(shop);
  Item changed = kBook;
  changed.cost = "1.11";
  EXPECT_EQ(StoredRecords(shop), std::vector<std::string>{changed.Record()});
}

TEST(PriceUpdates, OtherKeysEndingTheIsbnEntryLookItUp) {
  for (const char* end : {"Tab", "Down", "Alt-Q"}) {
    Shop shop;
    Seed(shop, {kBook});
    shop.Type("030640615X", end).Then([&] {
      EXPECT_EQ(shop.Field(2), records::FitText("Emma", 50)) << end;
    });
    RunPriceUpdates(shop);
  }
}

}  // namespace
}  // namespace qm::inventory::testing
