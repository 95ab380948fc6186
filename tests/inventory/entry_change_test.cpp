// The inventory entry screen: Change, with the ISBN kept and with a new ISBN.
#include <gtest/gtest.h>

#include <string>

#include "inventory_shop.h"

namespace qm::inventory::testing {
namespace {

using harness::Shop;

// Gives a copy of the record with another title suffix, which stands at offset 60 behind the 10
// characters of ISBN and 50 of title; the record must be longer than that. Item::Record() fills in
// "~", so expected records with any other suffix are built through this.
std::string WithSuffix(std::string record, char suffix) {
  record[60] = suffix;
  return record;
}

// While the changed item is given its suffix, its old title key still holds "~", so it gets 0x7F.
// The second Change finds "~" free again and goes back to it.
TEST(InventoryChange, KeepingIsbnAndTitleStoresAgainAndFlipsTheSuffix) {
  Shop shop;
  const Item item{"0306406152", "Robinson Crusoe", "Defoe", "", "", "3.00", "6.00"};
  Seed(shop, {item});
  shop.Type("C", "F10").Then([&] {
    EXPECT_EQ(shop.Field(1), "0306406152");
    EXPECT_EQ(shop.Field(2), records::FitText("Robinson Crusoe", 50));
    EXPECT_EQ(ListRow(shop, 0), Listed(WithSuffix(item.Record(), '\x7f')));
  });
  RunEntry(shop);
  EXPECT_EQ(StoredRecords(shop), std::vector<std::string>{WithSuffix(item.Record(), '\x7f')});
  ExpectIndexesAgree(shop);

  // The shop keeps its files between runs, so this Change starts from the record with 0x7F.
  shop.Type("C", "F10");
  RunEntry(shop);
  EXPECT_EQ(StoredRecords(shop), std::vector<std::string>{item.Record()});
  ExpectIndexesAgree(shop);
}

TEST(InventoryChange, EditedMembersAreStoredUnderTheSameIsbn) {
  Shop shop;
  Seed(shop, {{"0306406152", "Robinson Crusoe", "Someone"}});
  // Two Enters pass the ISBN and the title as they stand, so the typing starts in the author
  // field.
  shop.Type("C", "Enter", "Enter", "Daniel Defoe", "Ctrl-End", "Enter", "PENGUIN", "F10");
  RunEntry(shop);
  Item changed{"0306406152", "Robinson Crusoe", "Daniel Defoe", "PENGUIN"};
  // The title was not edited, yet its suffix changes: a Change that keeps the ISBN takes a new
  // title key whatever was edited.
  EXPECT_EQ(StoredRecords(shop), std::vector<std::string>{WithSuffix(changed.Record(), '\x7f')});
  ExpectIndexesAgree(shop);
}

TEST(InventoryChange, TheIsbnOfAnotherItemIsRefusedAndNothingChanges) {
  Shop shop;
  const Item alpha{"0000000001", "ALPHA"};
  const Item beta{"0000000002", "BETA"};
  Seed(shop, {alpha, beta});
  shop.Type("C", "0000000002", "Ctrl-End", "F10").Then([&] {
    EXPECT_TRUE(ShowsMessage(shop, "Key already exists")) << shop.Screen();
  });
  // An Add with a taken ISBN goes back to its ISBN field, but a refused Change is dropped and the
  // item is shown as stored.
  shop.Type("Space").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 3);
    EXPECT_EQ(shop.Field(1), "0000000001");
    EXPECT_TRUE(CommandPromptShown(shop));
  });
  RunEntry(shop);
  EXPECT_EQ(StoredRecords(shop), (std::vector<std::string>{alpha.Record(), beta.Record()}));
  ExpectIndexesAgree(shop);
}

TEST(InventoryChange, ANewIsbnKeepsTheTitleAndItsSuffix) {
  Shop shop;
  Seed(shop, {{"0000000001", "ALPHA", "Author"}});
  shop.Type("C", "0000000009", "Ctrl-End", "F10").Then([&] {
    EXPECT_EQ(shop.Field(1), "0000000009");
  });
  RunEntry(shop);
  // No WithSuffix here: with a new ISBN and the same title, the item keeps the "~" it had.
  EXPECT_EQ(StoredRecords(shop),
            (std::vector<std::string>{Item{"0000000009", "ALPHA", "Author"}.Record()}));
  ExpectIndexesAgree(shop);
}

TEST(InventoryChange, ANewIsbnWithATakenTitleGetsTheNextSuffixInKeyAndRecord) {
  Shop shop;
  Seed(shop, {{"0000000001", "ALPHA"}, {"0000000002", "BETA"}});
  // "Beta" counts as the same title as "BETA", whose item holds "~", so the changed item has to
  // take 0x7F.
  shop.Type("C", "0000000009", "Ctrl-End", "Enter", "Beta", "Ctrl-End", "F10").Then([&] {
    EXPECT_EQ(shop.Field(1), "0000000009");
    EXPECT_EQ(ListRow(shop, 0), Listed(WithSuffix(Item{"0000000009", "Beta"}.Record(), '\x7f')));
  });
  RunEntry(shop);
  EXPECT_EQ(StoredRecords(shop),
            (std::vector<std::string>{Item{"0000000002", "BETA"}.Record(),
                                      WithSuffix(Item{"0000000009", "Beta"}.Record(), '\x7f')}));
  // The suffix is held in both the title key and the record; if only one of them got 0x7F, the
  // index would no longer match the data.
  ExpectIndexesAgree(shop);
}

TEST(InventoryChange, EscAbandonsTheChange) {
  Shop shop;
  const Item item{"0000000001", "ALPHA"};
  Seed(shop, {item, {"0000000002", "BETA"}});
  // Esc is typed in the title field, after the new ISBN was already accepted, so both edits have
  // to be dropped together.
  shop.Type("Down", "C", "0000000009", "Ctrl-End", "Enter", "Gamma", "Esc").Then([&] {
    EXPECT_EQ(shop.Field(1), "0000000002");
    EXPECT_EQ(shop.Field(2), records::FitText("BETA", 50));
    EXPECT_TRUE(CommandPromptShown(shop));
  });
  RunEntry(shop);
  EXPECT_EQ(StoredRecords(shop),
            (std::vector<std::string>{item.Record(), Item{"0000000002", "BETA"}.Record()}));
}

TEST(InventoryChange, TheChangedItemBecomesCurrentAndBrowsingGoesOnFromIt) {
  Shop shop;
  Seed(shop, {{"0000000001", "ALPHA"}, {"0000000002", "BETA"}, {"0000000003", "GAMMA"}});
  // Renaming ALPHA to DELTA moves the item from first to second place: BETA, DELTA, GAMMA. Down
  // therefore leads to GAMMA, and two Ups from there pass DELTA and reach BETA.
  shop.Type("C", "Enter", "DELTA", "Ctrl-End", "F10").Then([&] {
    EXPECT_EQ(shop.Field(1), "0000000001");
    EXPECT_EQ(ListRow(shop, 1), Listed(Item{"0000000003", "GAMMA"}.Record()));
  });
  shop.Type("Down").Then([&] { EXPECT_EQ(shop.Field(1), "0000000003"); });
  shop.Type("Up", "Up").Then([&] { EXPECT_EQ(shop.Field(1), "0000000002"); });
  RunEntry(shop);
  ExpectIndexesAgree(shop);
}

TEST(InventoryChange, NothingToChangeOrDeleteInAnEmptyInventory) {
  Shop shop;
  int bells = 0;
  // An empty inventory opens in an Add: Esc leaves it and Space passes the "Empty file" message,
  // so C and D below are read at the command prompt.
  shop.Type("Esc", "Space").Then([&] { bells = shop.Bells(); });
  shop.Type("C").Then([&] {
    EXPECT_EQ(shop.Bells(), bells + 1);
    EXPECT_TRUE(CommandPromptShown(shop));
  });
  shop.Type("D").Then([&] {
    EXPECT_EQ(shop.Bells(), bells + 2);
    EXPECT_TRUE(CommandPromptShown(shop));
  });
  RunEntry(shop);
  EXPECT_TRUE(StoredRecords(shop).empty());
}

}  // namespace
}  // namespace qm::inventory::testing
