// What a sale adds to the collected totals, the drawer and the customer's last purchase amount:
// in every period the collected members add up to what the shop took, the drawer holds what was
// collected and nothing of a charge, and the last purchase amount reads back as the amount.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cash_register/posting.h"
#include "cash_register/register_screen.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/money.h"
#include "records/text.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

using records::ConfigRecord;
using records::CustomerRecord;

int64_t CentsOf(const std::string& member) { return records::Cents(records::TextValue(member)); }

// One period's collected members in cents.
struct Collected {
  int64_t cash, checks, cards;
  int64_t Sum() const { return cash + checks + cards; }
};
Collected Daily(const ConfigRecord& c) {
  return {CentsOf(c.DailyCashCollected), CentsOf(c.DailyChecksCollected),
          CentsOf(c.DailyBankCardsCollected)};
}
Collected Monthly(const ConfigRecord& c) {
  return {CentsOf(c.MonthlyCashCollected), CentsOf(c.MonthlyChecksCollected),
          CentsOf(c.MonthlyBankCardsCollected)};
}
Collected Yearly(const ConfigRecord& c) {
  return {CentsOf(c.YearlyCashCollected), CentsOf(c.YearlyChecksCollected),
          CentsOf(c.YearlyBankCardsCollected)};
}

// A sale of one 7.86 book (8.47 with the tax) paid one way.
struct Tender {
  const char* name;
  std::vector<std::string> keys;  // the type, the discount and the amount tendered
  Collected collected;            // what each period's members must hold
  int64_t due = 847;              // the amount due, in cents
};

class CollectedTotalsTest : public ::testing::TestWithParam<Tender> {
 protected:
  void SetUp() override {
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    shop.AddItem({"0000000001", "A Slim Volume", "4.00", "7.86", "", "50"});
  }
  RegisterShop shop;
};

TEST_P(CollectedTotalsTest, EveryPeriodAddsUpToWhatWasTaken) {
  const Tender& tender = GetParam();
  ChooseCash(shop);
  RingItem(shop, "0000000001");
  shop.Then([&] { EXPECT_EQ(shop.Field(kTotalField), "    8.47"); });
  shop.Type("F10");
  for (const std::string& key : tender.keys) shop.Type(key);
  shop.Type("F10");
  shop.Run();

  const ConfigRecord c = shop.StoredConfig();
  for (const Collected& period : {Daily(c), Monthly(c), Yearly(c)}) {
    EXPECT_EQ(period.cash, tender.collected.cash);
    EXPECT_EQ(period.checks, tender.collected.checks);
    EXPECT_EQ(period.cards, tender.collected.cards);
    EXPECT_EQ(period.Sum(), tender.due);
  }
  EXPECT_EQ(CentsOf(c.DailyCashInDrawer), tender.due);
  EXPECT_EQ(shop.CheckFiles(), "");
}

INSTANTIATE_TEST_SUITE_P(
    WithAndWithoutChange, CollectedTotalsTest,
    ::testing::Values(
        Tender{"Cash", {"Enter", "Enter", "Enter"}, {847, 0, 0}},
        Tender{"CashWithChange", {"Enter", "Enter", "Alt-C", "20", "Enter"}, {847, 0, 0}},
        Tender{"Check", {"CHE", "Enter", "Enter", "Enter"}, {0, 847, 0}},
        // 20.00 by check for 8.47: the check counts whole, the 11.53 back comes out of cash.
        Tender{
            "CheckWithChange", {"CHE", "Enter", "Enter", "Alt-C", "20", "Enter"}, {-1153, 2000, 0}},
        Tender{"BankCard", {"BA", "Enter", "Enter", "Enter"}, {0, 0, 847}},
        Tender{"BankCardWithCashBack",
               {"BA", "Enter", "Enter", "Alt-C", "20", "Enter"},
               {-1153, 0, 2000}},
        // With a discount of 1.47 the amount due is 7.00: a 10.00 card, 3.00 back in cash.
        Tender{"BankCardWithDiscountAndCashBack",
               {"BA", "Enter", "1.47", "Enter", "Alt-C", "10", "Enter"},
               {-300, 0, 1000},
               700}),
    [](const auto& info) { return std::string(info.param.name); });

// A day of every tender, a charge among them: the drawer holds exactly what the collected
// members say, and the month's and the year's takings are the day's.
TEST(CollectedTotals, ADayWithAChargeSaleBalancesTheDrawer) {
  RegisterShop shop;
  shop.AddItem({kIsbn, "The Long Winter", "8.00", "12.95", "", "50"});
  const std::vector<std::vector<std::string>> tenders = {
      {"Enter", "Enter", "Enter"},
      {"Enter", "Enter", "Alt-C", "20", "Enter"},
      {"CHE", "Enter", "Enter", "Alt-C", "20", "Enter"},
      {"BA", "Enter", "Enter", "Alt-C", "20", "Enter"},
      {"CHA", "Enter", "Enter", "Enter"},
  };
  ChooseCash(shop);
  for (size_t sale = 0; sale < tenders.size(); ++sale) {
    if (sale > 0) shop.Type("Enter");  // the same customer, offered again
    RingItem(shop, kIsbn);
    shop.Type("F10");
    for (const std::string& key : tenders[sale]) shop.Type(key);
    shop.Type("F10");
  }
  shop.Run();

  const ConfigRecord c = shop.StoredConfig();
  EXPECT_EQ(c.LastInvoiceNumber, 11 + 5);
  EXPECT_EQ(c.DailyChargedSales, "   13.95");
  EXPECT_EQ(c.DailyCashCollected, "   15.80 ");  // 13.95 + 13.95 - 6.05 - 6.05
  EXPECT_EQ(c.DailyChecksCollected, "   20.00 ");
  EXPECT_EQ(c.DailyBankCardsCollected, "   20.00 ");
  EXPECT_EQ(c.DailyCashInDrawer, "   55.80");  // four sales of 13.95, the charge not among them
  EXPECT_EQ(CentsOf(c.DailyCashInDrawer), Daily(c).Sum());
  for (const Collected& period : {Monthly(c), Yearly(c)}) {
    EXPECT_EQ(period.cash, Daily(c).cash);
    EXPECT_EQ(period.checks, Daily(c).checks);
    EXPECT_EQ(period.cards, Daily(c).cards);
  }
  EXPECT_EQ(Daily(c).Sum() + CentsOf(c.DailyChargedSales), 5 * 1395);
}

TEST(CollectedTotals, AChargeSalePutsNothingInTheDrawer) {
  RegisterShop shop;
  shop.AddItem(LongWinter());
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "CHA", "Enter", "Enter", "Enter", "F10");
  shop.Run();
  const ConfigRecord c = shop.StoredConfig();
  EXPECT_EQ(c.DailyCashInDrawer, "     .00");  // written, as every member a sale touches
  EXPECT_EQ(c.DailyChargedSales, "   13.95");
  EXPECT_EQ(c.MonthlyChargedSales, "    13.95");
  EXPECT_EQ(Daily(c).Sum(), 0);
}

// ---- The last purchase amount ----------------------------------------------------------------

TEST(LastPurchaseAmount, KeepsTheSignAndTheMagnitudeInSevenCharacters) {
  struct Case {
    int64_t cents;
    const char* text;
  };
  const Case cases[] = {
      {1395, "  13.95"},    {-1295, " -12.95"},   {50, "    .50"},      {0, "    .00"},
      {123456, "1234.56"},  {-99999, "-999.99"},  {-123456, "-1234.6"}, {1234567, "12345.7"},
      {-999999, " -10000"}, {1234549, "12345.5"}, {1234565, "12345.6"}, {9999999, " 100000"},
      {-100000, "-1000.0"},
  };
  for (const Case& c : cases) {
    const std::string text = LastPurchaseAmount(c.cents);
    EXPECT_EQ(text, c.text) << c.cents;
    EXPECT_EQ(text.size(), 7u);
    // Read back, the amount to within the decimals dropped.
    EXPECT_NEAR(records::TextValue(text) * 100, static_cast<double>(c.cents), 50) << c.cents;
  }
}

TEST(LastPurchaseAmount, AnAmountAsTypedIsKeptAsTypedWhileItsFirstSevenCharactersHoldIt) {
  struct Case {
    const char* typed;
    const char* text;
  };
  const Case cases[] = {
      {"25      ", "25     "}, {"-5      ", "-5     "}, {"12.50000", "12.5000"},
      {"12345.67", "12345.7"}, {"-1234.56", "-1234.6"}, {"1234.567", "1234.57"},
      {"99999999", "9999999"},  // no seven characters hold it: the first seven as typed
  };
  for (const Case& c : cases) EXPECT_EQ(LastPurchaseAmountAsTyped(c.typed), c.text) << c.typed;
}

TEST(LastPurchaseAmount, ARefundOfMoreThanAThousandIsStoredAsARefund) {
  RegisterShop shop;
  shop.config().TaxRate = "0000";
  shop.StoreConfig();
  shop.AddItem({"2222222222", "Atlas", "500.00", "617.28", "", "50"});
  ChooseCash(shop);
  RingItem(shop, "2222222222", "-2");
  shop.Type("F10", "Enter", "Enter", "F10");  // a refund: the amount tendered is not asked
  shop.Run();
  const std::string cash = shop.StoredCustomer("! CASH");
  EXPECT_EQ(CustomerMember(cash, &CustomerRecord::totalPurchases), "-1234.56");
  // Not "1234.56", which would read as a purchase.
  EXPECT_EQ(CustomerMember(cash, &CustomerRecord::lastPurchaseAmount), "-1234.6");
}

}  // namespace
}  // namespace qm::cash_register::testing
