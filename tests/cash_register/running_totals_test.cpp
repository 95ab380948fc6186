// The running totals of item entry: extended amounts, the sub-total, the tax with its half-cent
// rule, and the cost total.
#include <gtest/gtest.h>

#include <string>

#include "cash_register/register_screen.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

struct TaxCase {
  const char* price;
  const char* rate;
  const char* tax;
  const char* total;
};

class TaxTest : public ::testing::TestWithParam<TaxCase> {};

TEST_P(TaxTest, RoundsTheProductWithAHalfCentAdded) {
  const TaxCase& c = GetParam();
  RegisterShop shop;
  shop.config().TaxRate = c.rate;
  shop.StoreConfig();
  shop.AddItem({"1234567890", "Any Title", "1.00", c.price});
  ChooseCash(shop);
  RingItem(shop, "1234567890");
  std::string tax, total;
  shop.Then([&] {
    tax = shop.Field(kTaxField);
    total = shop.Field(kTotalField);
  });
  shop.Run();
  EXPECT_EQ(tax, c.tax);
  EXPECT_EQ(total, c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, TaxTest,
    ::testing::Values(
        // 600 x 0.0775 is 46.5 (46.4999 in single precision): the 0.005 makes it 47.
        TaxCase{"6.00", "0775", "     .47", "    6.47"},
        TaxCase{"10.00", "0775", "     .78", "   10.78"},  // 77.5 + 0.005
        TaxCase{"12.34", "0775", "     .96", "   13.30"},  // 95.635 + 0.005
        TaxCase{"12.95", "0775", "    1.00", "   13.95"},
        TaxCase{"10.00", "0700", "     .70", "   10.70"},
        TaxCase{"10.00", "0000", "     .00", "   10.00"},
        TaxCase{"10.00", "    ", "     .00", "   10.00"}));  // a blank rate is 0

struct LineCase {
  const char* quantity;
  const char* amount;
  const char* sub_total;
};

class LineAmountTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineAmountTest, PriceTimesQuantity) {
  const LineCase& c = GetParam();
  RegisterShop shop;
  shop.AddItem(LongWinter());
  ChooseCash(shop);
  RingItem(shop, kIsbn, c.quantity);
  std::string amount, sub_total;
  shop.Then([&] {
    amount = shop.Field(AmountField(1));
    sub_total = shop.Field(kSubTotalField);
  });
  shop.Run();
  EXPECT_EQ(amount, c.amount);
  EXPECT_EQ(sub_total, c.sub_total);
}

INSTANTIATE_TEST_SUITE_P(Quantities, LineAmountTest,
                         ::testing::Values(LineCase{"", "   12.95", "   12.95"},
                                           LineCase{"2", "   25.90", "   25.90"},
                                           LineCase{"-1", "  -12.95", "  -12.95"},
                                           LineCase{"0", "     .00", "     .00"}));

TEST(RunningTotalsTest, LinesShowTitlePriceAndMark) {
  RegisterShop shop;
  shop.AddItem({"111111111x", "On Sale Title", "2.00", "9.95", "7.50"});
  shop.AddItem({"2222222222", "Zero Sale Price", "2.00", "9.95", "0.00"});
  ChooseCash(shop);
  RingItem(shop, "111111111X");
  RingItem(shop, "2222222222");
  shop.Then([&] {
    EXPECT_EQ(shop.Field(TitleField(1)).substr(0, 13), "On Sale Title");
    EXPECT_EQ(shop.Field(MarkField(1)), "*");
    EXPECT_EQ(shop.Field(PriceField(1)), " 7.50  ");  // a blank, then the price as typed
    EXPECT_EQ(shop.Field(QtyField(1)), "1  ");
    EXPECT_EQ(shop.Field(MarkField(2)), " ");
    EXPECT_EQ(shop.Field(PriceField(2)), " 9.95  ");
    EXPECT_EQ(shop.Field(kSubTotalField), "   17.45");
  });
  shop.Run();
}

TEST(RunningTotalsTest, CostTotalAddsCostTimesQuantityUnrounded) {
  RegisterShop shop;
  shop.AddItem({"1111111111", "Pamphlet", "0.333", "1.00"});
  ChooseCash(shop);
  RingItem(shop, "1111111111");
  RingItem(shop, "1111111111");
  shop.Then([&] { EXPECT_EQ(shop.Text(20, 37, 8), "     .67"); });
  shop.Run();
}

TEST(RunningTotalsTest, UnknownIsbnBeepsAndAsksTheSameLineAgain) {
  RegisterShop shop;
  shop.AddItem(LongWinter());
  ChooseCash(shop);
  const int bells = shop.Bells();
  shop.Type("9999999999", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 1);
        EXPECT_EQ(shop.CursorRow(), 5);  // still line A)
      })
      .Type("Enter")  // an empty field is no ISBN either
      .Then([&] { EXPECT_EQ(shop.Bells(), bells + 2); });
  RingItem(shop, "0306406152");
  shop.Then([&] { EXPECT_EQ(shop.Field(kSubTotalField), "   12.95"); });
  shop.Run();
}

TEST(RunningTotalsTest, AnAmountTooLargeForItsFieldAsksTheQuantityAgain) {
  RegisterShop shop;
  shop.AddItem({"1111111111", "Rare Folio", "900000", "999999"});
  ChooseCash(shop);
  const int bells = shop.Bells();
  shop.Type("1111111111", "Enter", "999", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 1);
        EXPECT_EQ(shop.Field(kPromptField).substr(27),
                  "Enter Quantity Purchased" + std::string(29, ' '));
      })
      .Type("Ctrl-End", "Enter")  // an empty quantity
      .Then([&] { EXPECT_EQ(shop.Field(AmountField(1)), "     .00"); });
  shop.Run();
}

}  // namespace
}  // namespace qm::cash_register::testing

namespace qm::cash_register::testing {
namespace {

TEST(RunningTotals, AQuantityThatWouldOverflowTheSubTotalIsRefusedAndAskedAgain) {
  // 999999 x 99 is 98,999,901.00: the line shows it in whole units; a second such line would
  // take the sub-total past eight characters, so its quantity is refused with a beep. (The sums
  // are single precision, so their last digits are the float's.)
  RegisterShop shop;
  shop.config().TaxRate = "0000";
  shop.StoreConfig();
  shop.AddItem({"1234567890", "Dear Title", "1.00", "999999"});
  ChooseCash(shop);
  RingItem(shop, "1234567890", "99");
  int bells = 0;
  std::string first;
  shop.Then([&] {
    bells = shop.Bells();
    first = shop.Field(kSubTotalField);
  });
  RingItem(shop, "1234567890", "99");
  shop.Then([&] {
    EXPECT_EQ(shop.Bells(), bells + 1);
    EXPECT_EQ(shop.Field(kSubTotalField), first);  // the sub-total of the first line only
  });
  shop.Type("1", "Ctrl-End", "Enter");  // one copy fits: about 99,999,900
  shop.Then([&] {
    EXPECT_NE(shop.Field(kSubTotalField), first);
    EXPECT_EQ(shop.Field(kSubTotalField).substr(0, 4), "9999");
  });
  shop.Run();
  EXPECT_EQ(first.substr(0, 5), "98999");
}

TEST(RunningTotals, TheTaxProductIsTakenInSinglePrecision) {
  // 58 x 0.0775 = 4.495 exactly, but 4.4949999 in single precision: + 0.005 gives 4.4999999,
  // which rounds to 4 cents (a double product would give 5).
  RegisterShop shop;
  shop.AddItem({"1234567890", "Thin Title", ".10", ".58"});
  ChooseCash(shop);
  RingItem(shop, "1234567890");
  shop.Then([&] { EXPECT_EQ(shop.Field(kTaxField), "     .04"); });
  shop.Run();
}

}  // namespace
}  // namespace qm::cash_register::testing
