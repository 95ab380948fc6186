// The posting's care for what it writes: totals that outgrow their members, a configuration
// record that cannot be written, and a store write that fails.
#include "cash_register/posting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cash_register/register_screen.h"
#include "doubles/faulty_file_system.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

using records::ConfigRecord;
using records::CustomerRecord;
using records::InventoryRecord;

TEST(ChangedQuantityTest, RightAlignedOrNothingWhenTooWide) {
  EXPECT_EQ(ChangedQuantity("5    ", -1, 5), "    4");
  EXPECT_EQ(ChangedQuantity("     ", -3, 5), "   -3");
  EXPECT_EQ(ChangedQuantity("  2.5", 0, 5), "    2");  // rounded, half to even
  EXPECT_EQ(ChangedQuantity("99999", 1, 5), std::nullopt);
  EXPECT_EQ(ChangedQuantity("-9999", -1, 5), std::nullopt);
  EXPECT_EQ(ChangedQuantity("999999", -1, 6), "999998");
}

class PostingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    shop.AddItem(LongWinter());
  }
  void RingCashSale() {
    ChooseCash(shop);
    RingItem(shop, kIsbn);
    shop.Type("F10", "Enter", "Enter", "Enter");
  }
  RegisterShop shop;
};

TEST_F(PostingTest, TotalsBeyondTheMoneyFormDropCentsDigitsInsteadOfLying) {
  shop.config().DailyTotalSales = "99990.00";
  shop.config().DailyCashCollected = "99999.00 ";
  shop.config().MonthlyTotalSales = "999990.00";
  shop.StoreConfig();
  RingCashSale();
  shop.Type("F10");
  shop.Run();

  const ConfigRecord c = shop.StoredConfig();
  EXPECT_EQ(c.DailyTotalSales, "100003.0");      // 100,002.95
  EXPECT_EQ(c.DailyCashCollected, "100013.0 ");  // 100,012.95, with its trailing blank
  EXPECT_EQ(c.MonthlyTotalSales, "1000003.0");
  EXPECT_EQ(c.DailySalesTax, "    1.00");
}

TEST_F(PostingTest, TotalThatCannotBeHeldKeepsItsTextAndIsNamed) {
  shop.config().DailyCostOfSales = "99999999";
  shop.StoreConfig();
  RingCashSale();
  shop.Type("F10")
      .Then([&] {
        EXPECT_EQ(shop.Field(kPromptField).substr(0, 44),
                  " DailyCostOfSales too large: left unchanged.");
      })
      .Type("x");
  shop.Run();

  const ConfigRecord c = shop.StoredConfig();
  EXPECT_EQ(c.DailyCostOfSales, "99999999");
  EXPECT_EQ(c.DailyTotalSales, "   12.95");  // every other total is posted
  EXPECT_EQ(c.LastInvoiceNumber, 12);
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(PostingTest, QuantityThatCannotBeHeldKeepsItsText) {
  shop.AddItem({"1111111111", "Many Copies", "1.00", "2.00", "", "99999", "999999"});
  ChooseCash(shop);
  RingItem(shop, "1111111111", "-1");
  shop.Type("F10", "Enter", "Enter", "F10")
      .Then(
          [&] { EXPECT_EQ(shop.Field(kPromptField).substr(0, 26), " qtyOnHand of 1111111111 t"); })
      .Type("x")
      .Then(
          [&] { EXPECT_EQ(shop.Field(kPromptField).substr(0, 26), "      Enter Customers Name"); });
  shop.Run();
  const std::string item = shop.StoredItem("1111111111");
  EXPECT_EQ(ItemMember(item, &InventoryRecord::qtyOnHand), "99999");
  EXPECT_EQ(ItemMember(item, &InventoryRecord::qtySold), "999998");
  EXPECT_EQ(ItemMember(item, &InventoryRecord::lastSaleDate), "12-23-26");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(PostingTest, ASyncThatFailsInThePostingLeavesTheWholeSaleUnrecorded) {
  doubles::FaultyFileSystem faulty(shop.files());
  shop.UseFiles(faulty);
  RingCashSale();
  // The first sync of the posting: the new receipt file's, or the commit's.
  shop.Then([&] { faulty.FailNthSync(1); })
      .Type("F10")
      .Then([&] {
        EXPECT_EQ(shop.Field(kPromptField).substr(0, 20), " Sale NOT recorded: ");
        EXPECT_GT(shop.Bells(), 0);
      })
      .Type("x", "Esc");  // the clerk drops the sale
  shop.Run();
  // The sale is one transaction with the configuration record: none of it is on file.
  EXPECT_EQ(CustomerMember(shop.StoredCustomer("! CASH"), &CustomerRecord::totalPurchases),
            std::string(8, ' '));
  EXPECT_EQ(ItemMember(shop.StoredItem(kIsbn), &InventoryRecord::qtyOnHand), "5    ");
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 11);
  EXPECT_EQ(shop.Printed(), "");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(PostingTest, WritesFailingFromThePostingOnAreToldOnceAndNothingReachesTheDisk) {
  doubles::FaultyFileSystem faulty(shop.files());
  shop.UseFiles(faulty);
  RingCashSale();
  shop.Then([&] { faulty.FailNthWrite(1, platform::IoStatus::kError, /*every_after=*/true); })
      .Type("F10")
      .Then([&] {
        // The posting's one write, the commit's record of the store's log, fails and ends it:
        // one message, on the prompt line.
        EXPECT_EQ(shop.ScreenNumber(), 2);
        EXPECT_EQ(shop.Field(kPromptField).substr(0, 56),
                  " Sale NOT recorded: the shop's files could not be saved.");
      })
      .Type("x")
      .Then([&] {
        EXPECT_EQ(shop.Field(kPromptField).substr(5, 35), "Press [F10] Key to Finalize Sale an");
      })
      .Type("Esc", "x", "x", "x");
  shop.Run();
  faulty.Heal();
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 11);  // nothing reached the disk
  EXPECT_EQ(shop.Printed(), "");
}

}  // namespace
}  // namespace qm::cash_register::testing
