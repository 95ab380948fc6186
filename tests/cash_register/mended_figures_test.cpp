// Figures the register once got wrong: an amount typed over after moving the cursor, a refused
// negative amount tendered, a sale of 0.00, the tax of a refund, an amount with a thousands
// comma. Each is read back from the screen, the receipt and the files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cash_register/register_screen.h"
#include "records/config_record.h"
#include "records/inventory_record.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

using records::InventoryRecord;

const std::string kFinalPrompt =
    std::string(5, ' ') +
    "Press [F10] Key to Finalize Sale and Print Receipt  [F1] to Redue  ESC     ";

class MendedFiguresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    shop.AddItem(LongWinter());  // 12.95, 13.95 with the tax
  }
  RegisterShop shop;
};

// "100", Home, "2": the field shows 200, and 200 is what is taken (not the 2 left of the cursor).
TEST_F(MendedFiguresTest, APaidOutTypedOverAfterHomeIsWhatTheFieldShows) {
  shop.Type("=PO", "Enter", "Delivery", "Enter", "100", "Home", "2", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kTotalField), "200     "); })
      .Type("F10");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().DailyPaidOuts, "  200.00");
}

TEST_F(MendedFiguresTest, AnAmountTenderedTypedAfreshAndOverIsWhatTheFieldShows) {
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Alt-C", "30", "Home", "4", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kChangeField), "   26.05"); })
      .Type("F10");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().DailyCashCollected, "   13.95 ");
}

// A discount larger than the total leaves an amount due below 0: nothing is tendered then.
TEST_F(MendedFiguresTest, ADiscountLargerThanTheTotalSkipsTheAmountTendered) {
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "20", "Enter").Then([&] {
    EXPECT_EQ(shop.Field(kAmountDueField), "   -6.05");
    EXPECT_EQ(shop.Field(kChangeField), "     .00");
    EXPECT_EQ(shop.Field(kPromptField), kFinalPrompt);
  });
  shop.Run();
}

// A sale of 0.00 with lines (an even exchange; a copy given at 0.00) is tendered and posted: the
// stock moves, the invoice number advances and the receipt prints.
struct ZeroSale {
  const char* name;
  Item item;  // the item rung up, in lines of these quantities ("" keeps 1)
  std::vector<std::string> quantities;
  const char* on_hand;  // its quantity on hand afterwards
};
void PrintTo(const ZeroSale& c, std::ostream* os) { *os << c.name; }

class ZeroSaleTest : public MendedFiguresTest, public ::testing::WithParamInterface<ZeroSale> {};

TEST_P(ZeroSaleTest, IsTenderedAndPosted) {
  const ZeroSale& c = GetParam();
  if (c.item.isbn != kIsbn) shop.AddItem(c.item);
  ChooseCash(shop);
  for (const std::string& quantity : c.quantities) RingItem(shop, c.item.isbn, quantity);
  shop.Type("F10")
      .Then([&] {
        EXPECT_EQ(shop.Field(kTotalField), "     .00");
        EXPECT_EQ(shop.Field(kAmountDueField), "     .00");
        EXPECT_EQ(shop.Field(kTypeField), "CASH    ");  // tendering, not the customer prompt
      })
      .Type("Enter", "Enter", "Enter", "F10");
  shop.Run();

  const records::ConfigRecord config = shop.StoredConfig();
  EXPECT_EQ(config.LastInvoiceNumber, 12);
  EXPECT_EQ(config.DailyTotalSales, "     .00");
  const std::string item = shop.StoredItem(c.item.isbn);
  EXPECT_EQ(ItemMember(item, &InventoryRecord::qtyOnHand), c.on_hand);
  EXPECT_EQ(ItemMember(item, &InventoryRecord::lastSaleDate), "12-23-26");
  EXPECT_EQ(shop.PrintedLines().size(), 34u);
  EXPECT_EQ(shop.CheckFiles(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sales, ZeroSaleTest,
    ::testing::Values(
        // One copy returned, one taken: the stock is where it was.
        ZeroSale{"EvenExchange", LongWinter(), {"", "-1"}, "    5"},
        // A copy given at 0.00.
        ZeroSale{"CopyAtNothing", {"2222222222", "Review Copy", "3.00", "0.00"}, {""}, "    4"}),
    [](const auto& info) { return std::string(info.param.name); });

// A refund gives back the very tax its sale charged: 6.00 at 0775 is 0.47 both ways.
TEST_F(MendedFiguresTest, TheTaxOfARefundRoundsAwayFromZeroLikeTheSale) {
  shop.AddItem({"3333333333", "Six Dollars", "3.00", "6.00"});
  ChooseCash(shop);
  RingItem(shop, "3333333333");
  shop.Then([&] { EXPECT_EQ(shop.Field(kTaxField), "     .47"); });
  RingItem(shop, "3333333333", "-2");
  shop.Then([&] {
    EXPECT_EQ(shop.Field(kSubTotalField), "   -6.00");
    EXPECT_EQ(shop.Field(kTaxField), "    -.47");
    EXPECT_EQ(shop.Field(kTotalField), "   -6.47");
  });
  shop.Run();
}

// "1,250.00" would be read as 1.00: it is asked again, and the amount retyped is the one booked.
TEST_F(MendedFiguresTest, AnAmountThatIsNotWhollyANumberIsAskedAgain) {
  int bells = 0;
  shop.Type("=PO", "Enter", "Rent", "Enter")
      .Then([&] { bells = shop.Bells(); })
      .Type("1,250.00", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 1);
        EXPECT_EQ(shop.Field(AmountField(1)), "        ");  // typed afresh
      })
      .Type("1250.00", "Enter", "F10");
  shop.Type("=RA", "Enter", "Jones", "Enter", "12abc", "Enter", "12", "Enter", "Enter", "F10");
  shop.Run();
  const records::ConfigRecord config = shop.StoredConfig();
  EXPECT_EQ(config.DailyPaidOuts, " 1250.00");
  EXPECT_EQ(config.DailyReceivedOnAccount, "   12.00");
  EXPECT_EQ(config.LastInvoiceNumber, 13);
}

}  // namespace
}  // namespace qm::cash_register::testing
