// Sales rung up from the keyboard, from the customer prompt to the posted records: every total,
// quantity and customer member a sale changes, read back from the files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cash_register/register_screen.h"
#include "records/money.h"
#include "records/text.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

using records::ConfigRecord;
using records::CustomerRecord;
using records::InventoryRecord;

const std::string kBlank8(8, ' ');
// Nine spaces: a collected total that no payment has reached stays blank and is not written as
// zero. The width fits the daily totals (eight characters and a trailing blank, "   13.95 ") as
// well as the monthly and yearly ones (nine characters, "    13.95").
const std::string kBlank9(9, ' ');

// Every test gets a fresh shop. Type and Then queue keys and checks, and Run plays them in that
// order, so a check in Then sees the screen as it stands between the keys around it. The stored
// records show the sale only after Run.
class SaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed day, so that the posted dates can be compared as the literal "12-23-26".
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    // The item behind kIsbn: it costs 8.00, sells at 12.95 and has 5 on hand. The expected amounts
    // and quantities in the tests below are worked out from these figures.
    shop.AddItem(LongWinter());
  }
  RegisterShop shop;
};

TEST_F(SaleTest, OneCopyPaidInCashPostsEveryRecord) {
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  // Checked once the item is rung up but before F10 leaves item entry: 12.95 and 1.00 tax make
  // 13.95.
  shop.Then([&] {
        EXPECT_EQ(shop.Field(kSubTotalField), "   12.95");
        EXPECT_EQ(shop.Field(kTaxField), "    1.00");
        EXPECT_EQ(shop.Field(kTotalField), "   13.95");
        EXPECT_EQ(shop.Text(20, 37, 8), "    8.00");  // the cost total, unlabelled
      })
      .Type("F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();

  const ConfigRecord c = shop.StoredConfig();
  EXPECT_EQ(c.LastInvoiceNumber, 12);
  // The inventory loses the cost of the goods, not their price. This shop's value starts from
  // nothing, so one copy sold leaves it at -8.00.
  EXPECT_EQ(c.InventoryValue, "    -8.00");
  // The drawer takes the tax along with the price (13.95), while the sales total below holds the
  // price alone (12.95).
  EXPECT_EQ(c.DailyCashInDrawer, "   13.95");
  EXPECT_EQ(c.DailyCostOfSales, "    8.00");
  EXPECT_EQ(c.DailyTotalSales, "   12.95");
  EXPECT_EQ(c.DailyDiscounts, "     .00");
  EXPECT_EQ(c.DailyPaidOuts, "     .00");  // a blank total that receives 0 is written as zero
  EXPECT_EQ(c.DailyReceivedOnAccount, "     .00");
  EXPECT_EQ(c.DailyChargedSales, "     .00");
  EXPECT_EQ(c.DailySalesTax, "    1.00");
  EXPECT_EQ(c.DailyCashCollected, "   13.95 ");
  EXPECT_EQ(c.DailyChecksCollected, kBlank9);
  EXPECT_EQ(c.DailyBankCardsCollected, kBlank9);
  // The month and the year receive the same amounts as the day, but in fields of nine characters,
  // so each expected text has one more leading space than its daily counterpart.
  for (const auto& [cost, sales, tax, cash, paid] :
       {std::tuple{c.MonthlyCostOfSales, c.MonthlyTotalSales, c.MonthlySalesTax,
                   c.MonthlyCashCollected, c.MonthlyPaidOuts},
        std::tuple{c.YearlyCostOfSales, c.YearlyTotalSales, c.YearlySalesTax, c.YearlyCashCollected,
                   c.YearlyPaidOuts}}) {
    EXPECT_EQ(cost, "     8.00");
    EXPECT_EQ(sales, "    12.95");
    EXPECT_EQ(tax, "     1.00");
    EXPECT_EQ(cash, "    13.95");
    EXPECT_EQ(paid, "      .00");
  }
  EXPECT_EQ(c.MonthlyChecksCollected, kBlank9);
  EXPECT_EQ(c.BusinessName.substr(0, 11), "Quill Books");  // the rest of the record is kept

  const std::string item = shop.StoredItem(kIsbn);
  EXPECT_EQ(ItemMember(item, &InventoryRecord::qtyOnHand), "    4");  // right-aligned
  EXPECT_EQ(ItemMember(item, &InventoryRecord::qtySold), "     1");
  EXPECT_EQ(ItemMember(item, &InventoryRecord::lastSaleDate), "12-23-26");
  // The quantities and the date that a sale posts lie behind the first 211 bytes. Everything
  // before them must still be what AddItem stored, so a posting that writes outside its own
  // members fails here.
  EXPECT_EQ(item.substr(0, 211), ItemRecord(LongWinter()).substr(0, 211));

  // A sale without a named customer is still posted to a customer record, the one ChooseCash
  // picks. Its last purchase amount is one character narrower than its total purchases.
  const std::string cash = shop.StoredCustomer("! CASH");
  EXPECT_EQ(CustomerMember(cash, &CustomerRecord::totalPurchases), "   13.95");
  EXPECT_EQ(CustomerMember(cash, &CustomerRecord::lastPurchaseDate), "12-23-26");
  EXPECT_EQ(CustomerMember(cash, &CustomerRecord::lastPurchaseAmount), "  13.95");
  // As with the item, the part of the record in front of the posted members must come back
  // unchanged.
  EXPECT_EQ(cash.substr(0, 173), CustomerRecordOf("! CASH").substr(0, 173));
  // An empty text means that the check of the shop's files found nothing to report.
  EXPECT_EQ(shop.CheckFiles(), "");
}

// The same sale paid each way: which collected totals it reaches.
struct Payment {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits only.
  const char* name;
  std::vector<std::string> keys;  // from the tender type on, up to the final F10
  std::string change;
  // The collected totals are nine characters wide with a trailing blank, the charged total eight
  // without one.
  std::string daily_cash, daily_checks, daily_cards, daily_charged;
  // Also expected of the yearly totals: with a single sale in a fresh shop, month and year cannot
  // differ.
  std::string monthly_cash, monthly_checks, monthly_cards, monthly_charged;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one SaleTest already has.
class PaymentTest : public SaleTest, public ::testing::WithParamInterface<Payment> {};

TEST_P(PaymentTest, ReachesTheCollectedTotalsOfItsType) {
  const Payment& pay = GetParam();
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10");
  for (const std::string& key : pay.keys) shop.Type(key);
  shop.Then([&] { EXPECT_EQ(shop.Field(kChangeField), pay.change); }).Type("F10");
  shop.Run();

  // The drawer is compared in cents with the sum of the three collected totals, so blanks and
  // padding don't matter. For the check that is -6.05 + 20.00 + 0 = 13.95; for the charge three
  // blanks make 0.
  const ConfigRecord c = shop.StoredConfig();
  // The drawer holds what was collected: the amount due, but nothing of a charge.
  EXPECT_EQ(
      records::Cents(records::TextValue(c.DailyCashInDrawer)),
      records::Cents(records::TextValue(pay.daily_cash) + records::TextValue(pay.daily_checks) +
                     records::TextValue(pay.daily_cards)));
  EXPECT_EQ(c.DailyCashCollected, pay.daily_cash);
  EXPECT_EQ(c.DailyChecksCollected, pay.daily_checks);
  EXPECT_EQ(c.DailyBankCardsCollected, pay.daily_cards);
  EXPECT_EQ(c.DailyChargedSales, pay.daily_charged);
  EXPECT_EQ(c.MonthlyCashCollected, pay.monthly_cash);
  EXPECT_EQ(c.MonthlyChecksCollected, pay.monthly_checks);
  EXPECT_EQ(c.MonthlyBankCardsCollected, pay.monthly_cards);
  EXPECT_EQ(c.MonthlyChargedSales, pay.monthly_charged);
  EXPECT_EQ(c.YearlyCashCollected, pay.monthly_cash);
  EXPECT_EQ(c.YearlyChecksCollected, pay.monthly_checks);
  EXPECT_EQ(c.YearlyBankCardsCollected, pay.monthly_cards);
  EXPECT_EQ(c.YearlyChargedSales, pay.monthly_charged);
  // The customer's purchases grow by the amount due however it is paid: 13.95 even when 20 was
  // tendered, and for a charge too.
  EXPECT_EQ(CustomerMember(shop.StoredCustomer("! CASH"), &CustomerRecord::totalPurchases),
            "   13.95");
  EXPECT_EQ(shop.CheckFiles(), "");
}

// The keys answer the tender type, the discount and the amount tendered, in that order. Alt-C
// comes before the 20 because the tendered field is preset with the amount due. Change is then
// 20.00 - 13.95 = 6.05. Cash nets it off at once (20.00 - 6.05 = 13.95), and a charge collects
// nothing, so its three collected totals stay blank.
INSTANTIATE_TEST_SUITE_P(
    EachTenderType, PaymentTest,
    ::testing::Values(Payment{"Cash",
                              {"Enter", "Enter", "Enter"},
                              "     .00",
                              "   13.95 ",
                              kBlank9,
                              kBlank9,
                              "     .00",
                              "    13.95",
                              kBlank9,
                              kBlank9,
                              "      .00"},
                      Payment{"CashWithChange",
                              {"Enter", "Enter", "Alt-C", "20", "Enter"},
                              "    6.05",
                              "   13.95 ",
                              kBlank9,
                              kBlank9,
                              "     .00",
                              "    13.95",
                              kBlank9,
                              kBlank9,
                              "      .00"},
                      // A check or a bank card adds the whole amount tendered to its collected
                      // totals, in every period alike; the change comes out of cash collected.
                      Payment{"Check",
                              {"CHE", "Enter", "Enter", "Alt-C", "20", "Enter"},
                              "    6.05",
                              "   -6.05 ",
                              "   20.00 ",
                              kBlank9,
                              "     .00",
                              "    -6.05",
                              "    20.00",
                              kBlank9,
                              "      .00"},
                      Payment{"BankCard",
                              {"BA", "Enter", "Enter", "Alt-C", "20", "Enter"},
                              "    6.05",
                              "   -6.05 ",
                              kBlank9,
                              "   20.00 ",
                              "     .00",
                              "    -6.05",
                              kBlank9,
                              "    20.00",
                              "      .00"},
                      Payment{"Charge",
                              {"CHA", "Enter", "Enter", "Enter"},
                              "     .00",
                              kBlank9,
                              kBlank9,
                              kBlank9,
                              "   13.95",
                              kBlank9,
                              kBlank9,
                              kBlank9,
                              "    13.95"}),
    [](const auto& info) { return std::string(info.param.name); });

// The discount is taken from the taxed total, 13.95 - 1.95 = 12.00. The posted totals keep the
// parts separate: sales 12.95 plus tax 1.00 less discount 1.95 gives the 12.00 in the drawer.
TEST_F(SaleTest, DiscountComesOffTheTotalAfterTax) {
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "1.95", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(kAmountDueField), "   12.00");  // AmtDue
        EXPECT_EQ(shop.Field(kTenderedField), "   12.00");   // the tendered preset
        EXPECT_EQ(shop.Field(kTaxField), "    1.00");        // the tax is not recomputed
      })
      .Type("Enter", "F10");
  shop.Run();

  const ConfigRecord c = shop.StoredConfig();
  EXPECT_EQ(c.DailyDiscounts, "    1.95");
  EXPECT_EQ(c.DailyTotalSales, "   12.95");  // the sub-total before discount and tax
  EXPECT_EQ(c.DailySalesTax, "    1.00");
  EXPECT_EQ(c.DailyCashInDrawer, "   12.00");
  EXPECT_EQ(c.DailyCashCollected, "   12.00 ");
  EXPECT_EQ(c.MonthlyDiscounts, "     1.95");
  const std::string cash = shop.StoredCustomer("! CASH");
  EXPECT_EQ(CustomerMember(cash, &CustomerRecord::totalPurchases), "   12.00");
  EXPECT_EQ(CustomerMember(cash, &CustomerRecord::lastPurchaseAmount), "  12.00");
}

TEST_F(SaleTest, ReturnPutsTheGoodsCostBackIntoTheInventory) {
  // Without tax the refund is the bare price, 12.95. The changed rate has to be stored before Run
  // for the sale to use it.
  shop.config().TaxRate = "0000";
  shop.StoreConfig();
  ChooseCash(shop);
  RingItem(shop, kIsbn, "-1");
  shop.Type("F10")
      .Then([&] {
        EXPECT_EQ(shop.Field(kTotalField), "  -12.95");
        EXPECT_EQ(shop.Field(kChangeField), "  -12.95");  // a refund shows in the Change field
        EXPECT_EQ(shop.Text(20, 37, 8), "   -8.00");
      })
      .Type("Enter", "Enter")  // type and discount; the amount tendered is not asked
      .Then([&] { EXPECT_EQ(shop.Field(kChangeField), "     .00"); })
      .Type("F10");
  shop.Run();

  const ConfigRecord c = shop.StoredConfig();
  // The cost of a returned copy is negative, so taking it off the inventory raises the value: 0 -
  // (-8.00) = 8.00. The quantities follow the same rule: 5 - (-1) = 6 on hand and -1 sold.
  EXPECT_EQ(c.InventoryValue, "     8.00");
  EXPECT_EQ(c.DailyCostOfSales, "   -8.00");
  EXPECT_EQ(c.DailyTotalSales, "  -12.95");
  EXPECT_EQ(c.DailyCashInDrawer, "  -12.95");
  EXPECT_EQ(c.DailyCashCollected, "  -12.95 ");
  EXPECT_EQ(c.MonthlyCostOfSales, "    -8.00");
  const std::string item = shop.StoredItem(kIsbn);
  EXPECT_EQ(ItemMember(item, &InventoryRecord::qtyOnHand), "    6");
  EXPECT_EQ(ItemMember(item, &InventoryRecord::qtySold), "    -1");
  const std::string cash = shop.StoredCustomer("! CASH");
  EXPECT_EQ(CustomerMember(cash, &CustomerRecord::totalPurchases), "  -12.95");
  EXPECT_EQ(CustomerMember(cash, &CustomerRecord::lastPurchaseAmount), " -12.95");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(SaleTest, DiscountLargerThanTheTotalLeavesTheCostOfTheGoodsSold) {
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  // The discount of 20 exceeds the total of 13.95, so the amount due is -6.05. As in a return, the
  // amount tendered is skipped, which is why F10 follows the discount directly.
  shop.Type("F10", "Enter", "20", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(kAmountDueField), "   -6.05");
        EXPECT_EQ(shop.Field(kChangeField), "     .00");
      })
      .Type("F10");
  shop.Run();

  const ConfigRecord c = shop.StoredConfig();
  EXPECT_EQ(c.InventoryValue, "    -8.00");
  // The cost follows the quantity sold and not the sign of the amount due: it stays positive, and
  // the inventory still goes down, although money leaves the drawer.
  EXPECT_EQ(c.DailyCostOfSales, "    8.00");
  EXPECT_EQ(c.DailyDiscounts, "   20.00");
  EXPECT_EQ(c.DailyCashInDrawer, "   -6.05");
}

TEST_F(SaleTest, TwoLinesOfOneItemPostTwiceEachWithItsQuantity) {
  ChooseCash(shop);
  RingItem(shop, kIsbn, "2");
  RingItem(shop, kIsbn, "3");
  shop.Type("F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();

  const std::string item = shop.StoredItem(kIsbn);
  // 5 - 2 - 3 = 0. The second line has to start from the quantity the first one left; posting both
  // from the original 5 would leave 2 or 3. Nothing on hand is written as a 0, not as a blank.
  EXPECT_EQ(ItemMember(item, &InventoryRecord::qtyOnHand), "    0");
  EXPECT_EQ(ItemMember(item, &InventoryRecord::qtySold), "     5");
  EXPECT_EQ(shop.StoredConfig().DailyTotalSales, "   64.75");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(SaleTest, QuantityBelowZeroOnHandIsWrittenWithItsSign) {
  // The last two values are the quantities on hand and sold before the sale: 2 - 5 = -3 and 9 + 5
  // = 14.
  shop.AddItem({"1111111111", "Short Stock", "1.00", "2.00", "", "2", "9"});
  ChooseCash(shop);
  RingItem(shop, "1111111111", "5");
  shop.Type("F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();

  const std::string item = shop.StoredItem("1111111111");
  EXPECT_EQ(ItemMember(item, &InventoryRecord::qtyOnHand), "   -3");
  EXPECT_EQ(ItemMember(item, &InventoryRecord::qtySold), "    14");
}

// An ISBN typed and not confirmed with Enter is no part of the sale: F10 takes it off the line
// and the screen, and neither the receipt nor the posting sees it (in any letter case).
TEST_F(SaleTest, UnconfirmedIsbnIsDroppedAtF10) {
  const Item other{"111111111X", "Other Title", "1.00", "2.00"};
  shop.AddItem(other);
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  // No Enter after the ISBN, so the second line is still open when F10 comes. The amount due must
  // then be that of the first line alone.
  shop.Type("111111111x", "F10").Then([&] {
    EXPECT_EQ(shop.Field(IsbnField(2)), std::string(10, ' '));
    EXPECT_EQ(shop.Field(kAmountDueField), "   13.95");
  });
  shop.Type("Enter", "Enter", "Enter", "F10");
  shop.Run();

  EXPECT_EQ(shop.StoredItem("111111111X"), ItemRecord(other));  // not dated, not counted
  EXPECT_EQ(shop.StoredConfig().DailyTotalSales, "   12.95");
  // Stops the test with a plain failure if the receipt is too short for the tenth line read next.
  ASSERT_GT(shop.PrintedLines().size(), 10u);
  EXPECT_EQ(shop.PrintedLines().at(9).substr(0, 10), kIsbn);
  // The search leaves out the final letter, so it would find the dropped ISBN with either x or X.
  EXPECT_EQ(shop.Printed().find("111111111"), std::string::npos);
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(SaleTest, AmountDueOfTwelveThousandKeepsItsMagnitudeInTheLastPurchaseAmount) {
  shop.config().TaxRate = "0000";
  shop.StoreConfig();
  shop.AddItem({"2222222222", "Atlas", "500.00", "999.99", "", "50"});
  ChooseCash(shop);
  // 13 x 999.99 = 12,999.87, and the discount of 654.20 brings it to 12,345.67, which fills all
  // eight characters of the amount due.
  RingItem(shop, "2222222222", "13");  // 12,999.87
  shop.Type("F10", "Enter", "654.20", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kAmountDueField), "12345.67"); })
      .Type("Enter", "F10");
  shop.Run();
  const std::string cash = shop.StoredCustomer("! CASH");
  EXPECT_EQ(CustomerMember(cash, &CustomerRecord::totalPurchases), "12345.67");
  // The field has seven characters, one too few for 12345.67. The amount is rounded to one decimal
  // so that its leading digits are kept.
  EXPECT_EQ(CustomerMember(cash, &CustomerRecord::lastPurchaseAmount), "12345.7");
}

TEST_F(SaleTest, NextSaleOffersTheSameCustomerAndTheNextInvoice) {
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10")
      .Then([&] {
        EXPECT_EQ(shop.Field(kCustomerField).substr(0, 6), "! CASH");
        EXPECT_EQ(shop.Field(kInvoiceField), " 13     ");
      })
      .Type("Enter");  // accepted again
  // The customer is not chosen a second time: the Enter before this took the one offered, so both
  // sales go to the same record within one run.
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 13);
  // Two sales of 13.95 add up in the drawer, and the two copies leave 3 of the 5 on hand.
  EXPECT_EQ(shop.StoredConfig().DailyCashInDrawer, "   27.90");
  EXPECT_EQ(ItemMember(shop.StoredItem(kIsbn), &InventoryRecord::qtyOnHand), "    3");
}

TEST_F(SaleTest, FourteenLinesGoStraightToTendering) {
  ChooseCash(shop);
  // The fourteenth line fills the sale, and tendering starts by itself. The keys below therefore
  // begin with the tender type and not with F10.
  for (int i = 0; i < 14; ++i) RingItem(shop, kIsbn);
  shop.Then([&] {
        EXPECT_EQ(shop.Field(kPromptField).substr(0, 20), "       Enter  CAsh  ");
        EXPECT_EQ(shop.Field(kSubTotalField), "  181.30");
        // The tax is worked out on the sub-total of 181.30. Adding up the rounded 1.00 of each
        // line would give 14.00.
        EXPECT_EQ(shop.Field(kTaxField), "   14.05");
        EXPECT_EQ(shop.Field(kTotalField), "  195.35");
      })
      .Type("Enter", "Enter", "Enter", "F10");
  shop.Run();
  EXPECT_EQ(ItemMember(shop.StoredItem(kIsbn), &InventoryRecord::qtyOnHand), "   -9");
  EXPECT_EQ(shop.StoredConfig().DailyTotalSales, "  181.30");
}

}  // namespace
}  // namespace qm::cash_register::testing
