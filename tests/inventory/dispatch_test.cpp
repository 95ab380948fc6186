// The function keys of the main loop reach the inventory activities.
#include <gtest/gtest.h>

#include "inventory_shop.h"

namespace qm::inventory::testing {
namespace {

using harness::Shop;

// Each function key typed inside an activity ends it and starts the next, so one run passes from
// the entry screen to F2, to F8 and back.
TEST(InventoryDispatch, F1F2AndF8RunTheInventoryActivities) {
  Shop shop;
  Seed(shop, {{"0306406152", "Emma"}});
  shop.Type("F1").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 3);
    EXPECT_EQ(shop.Field(1), "0306406152");
    EXPECT_TRUE(CommandPromptShown(shop));
  });
  shop.Type("F2").Then([&] { EXPECT_TRUE(shop.ScreenHas("1. Print Full Inventory List")); });
  shop.Type("F8").Then(
      [&] { EXPECT_TRUE(shop.ScreenHas("Enter ISBN number Then various Costs")); });
  // The Enters type no cost, so the record compared at the end must still equal the seeded one.
  shop.Type("0306406152", "Enter", "Enter", "Enter", "Enter", "Enter", "F1").Then([&] {
    EXPECT_EQ(shop.Field(1), "0306406152");
  });
  shop.Run();
  EXPECT_EQ(StoredRecords(shop), (std::vector<std::string>{Item{"0306406152", "Emma"}.Record()}));
  ExpectIndexesAgree(shop);
}

}  // namespace
}  // namespace qm::inventory::testing
