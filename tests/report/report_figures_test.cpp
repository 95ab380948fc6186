// The owner's report of three days at the register (tests/report/report_shop.h), figure by
// figure: every figure below was worked out by hand from the keys rung up, and the Daily totals
// of each day are those record 1 held when that day ended (what F6 showed).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/file_system.h"
#include "records/money.h"
#include "records/text.h"
#include "report/report_command.h"
#include "report_shop.h"

namespace qm::report::testing {
namespace {

// Invoice 12: 2 x 12.95 and 1 x 25.00 (sale price), sub-total 50.90, tax 3.94, due 54.84, cash
// 60.00 with 5.16 change, cost 36.00. 13: 12.95 less 1.95 discount plus 1.00 tax, 12.00 by check
// of 20.00 with 8.00 change. 14: 12.95 + 1.00 charged to Smith, Anna. 15: paid out 25.00.
// 16: Smith, Anna pays 10.00 cash. 17: 25.00 + 1.94 by bank card. 18: 40.00 by check, "Jones
// account". Stock left: 1, 3 and 4 copies at cost 8.00, 20.00 and 6.50.
const char* const kSummary = R"(Quill Books: the owner's report, the whole journal
Entries in the journal: 7; in the period, 2026-12-21 to 2026-12-23: 4 sales, 1 paid-out, 2 payments on account
Total sales 101.80, amount due 107.73, copies 6, cost of sales 72.00
Stock: 3 titles (3 in stock), 8 copies on hand, at cost 94.00, at price 142.95
Turnover: 0.55 (6 copies sold over an average stock of (14 + 8) / 2)
Titles with stock that did not sell in the period: 1, at cost 26.00
Titles at or below their re-order level: 2

Sales by day
Day         Sales  Copies  Total sales  Discounts  Sales tax  Amount due  Cost of sales
2026-12-21      2       4        63.85       1.95       4.94       66.84          44.00
2026-12-22      1       1        12.95       0.00       1.00       13.95           8.00
2026-12-23      1       1        25.00       0.00       1.94       26.94          20.00

Money by day
Day         Charged  Paid-outs  Rec'd on acct   Cash  Checks  Bank cards  Cash in drawer
2026-12-21     0.00       0.00           0.00  46.84   20.00        0.00           66.84
2026-12-22    13.95      25.00           0.00   0.00    0.00        0.00          -25.00
2026-12-23     0.00       0.00          50.00  10.00   40.00       26.94           76.94

Sales by month
Month    Sales  Copies  Total sales  Discounts  Sales tax  Amount due  Cost of sales
2026-12      4       6       101.80       1.95       7.88      107.73          72.00

Money by month
Month    Charged  Paid-outs  Rec'd on acct   Cash  Checks  Bank cards  Cash in drawer
2026-12    13.95      25.00          50.00  56.84   60.00       26.94          118.78

Sales by tender
Tender    Sales  Amount due
CASH          1       54.84
CHECK         1       12.00
BANKCARD      1       26.94
CHARGE        1       13.95

Sales by hour
Hour   Sales  Copies  Total sales  Discounts  Sales tax  Amount due  Cost of sales
09:00      1       3        50.90       0.00       3.94       54.84          36.00
10:00      1       1        12.95       0.00       1.00       13.95           8.00
14:00      2       2        37.95       1.95       2.94       38.94          28.00

Best sellers: titles
Title                         Copies sold  Amount  On hand  On hand at cost
The Long Winter (0306406152)            4   51.80        1             8.00
Atlas of Rivers (1111111111)            2   50.00        3            60.00

Best sellers: authors
Author         Copies sold  Amount  On hand  On hand at cost
Marsh, Ellen             4   51.80        1             8.00
Coombe, Peter            2   50.00        7            86.00

Best sellers: suppliers
Supplier       Copies sold  Amount  On hand  On hand at cost
Harbour Press            4   51.80        1             8.00
Northfield               2   50.00        7            86.00

Slow movers: titles sold least
Title                         Copies sold  Amount  On hand  On hand at cost
Atlas of Rivers (1111111111)            2   50.00        3            60.00
The Long Winter (0306406152)            4   51.80        1             8.00

Slow movers: authors
Author         Copies sold  Amount  On hand  On hand at cost
Coombe, Peter            2   50.00        7            86.00
Marsh, Ellen             4   51.80        1             8.00

Slow movers: suppliers
Supplier       Copies sold  Amount  On hand  On hand at cost
Northfield               2   50.00        7            86.00
Harbour Press            4   51.80        1             8.00

Titles with stock that did not sell (the most tied up first)
Title                 ISBN  On hand  At cost  Last sale
A Quiet Garden  2222222222        4    26.00

Titles at or below their re-order level
Title                  ISBN  On hand  Re-order level
The Long Winter  0306406152        1               2
A Quiet Garden   2222222222        4               5

House accounts (every charge and payment up to the period's end)
Customer     Charges  Charged  Payments   Paid  Balance
Smith, Anna        1    13.95         1  10.00     3.95

Payments on account naming no customer with charges
Description    Payments   Paid
Jones account         1  40.00

)";

class ReportFiguresTest : public ::testing::Test {
 protected:
  ReportShop shop;
};

TEST_F(ReportFiguresTest, TheSummaryHasEveryFigureOfTheThreeDays) {
  const Ran ran = shop.Reported();
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, kSummary);
  EXPECT_EQ(ran.err, "quillmark-report: the page is " + shop.PathOf("report.html") + "\n");
}

int64_t CentsOf(const std::string& member) { return records::Cents(records::TextValue(member)); }

// Each day's figures are the Daily totals the posting added to record 1 that day.
TEST_F(ReportFiguresTest, EachDaysTotalsAreRecordOnesDailyTotalsOfThatDay) {
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(shop.folder());
  Figures figures;
  std::string problem;
  ASSERT_TRUE(GatherFigures(*files, {}, &figures, &problem)) << problem;
  ASSERT_EQ(figures.days.size(), 3U);
  for (const auto& [day, c] : shop.days()) {
    SCOPED_TRACE(day);
    const Totals& t = figures.days.at(day);
    EXPECT_EQ(t.total_sales, CentsOf(c.DailyTotalSales));
    EXPECT_EQ(t.discounts, CentsOf(c.DailyDiscounts));
    EXPECT_EQ(t.sales_tax, CentsOf(c.DailySalesTax));
    EXPECT_EQ(t.cost_of_sales, CentsOf(c.DailyCostOfSales));
    EXPECT_EQ(t.charged_sales, CentsOf(c.DailyChargedSales));
    EXPECT_EQ(t.paid_outs, CentsOf(c.DailyPaidOuts));
    EXPECT_EQ(t.received_on_account, CentsOf(c.DailyReceivedOnAccount));
    EXPECT_EQ(t.cash, CentsOf(c.DailyCashCollected));
    EXPECT_EQ(t.checks, CentsOf(c.DailyChecksCollected));
    EXPECT_EQ(t.bank_cards, CentsOf(c.DailyBankCardsCollected));
    EXPECT_EQ(t.cash_in_drawer, CentsOf(c.DailyCashInDrawer));
  }
  // And the three days together are the month's and the year's totals.
  const records::ConfigRecord& last = shop.days().rbegin()->second;
  EXPECT_EQ(figures.all.total_sales, CentsOf(last.MonthlyTotalSales));
  EXPECT_EQ(figures.all.cash, CentsOf(last.YearlyCashCollected));
  EXPECT_EQ(figures.all.received_on_account, CentsOf(last.YearlyReceivedOnAccount));
}

// A period of one day: its sales alone, while the accounts run from the first charge to the
// period's end, and the stock at the period's end counts the copies sold after it.
TEST_F(ReportFiguresTest, APeriodTakesItsDaysAndTheAccountsUpToItsEnd) {
  const Ran ran = shop.Reported({"--from", "2026-12-22", "--to", "2026-12-22"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  for (const char* line : {
           "Quill Books: the owner's report, from 2026-12-22 to 2026-12-22\n",
           "Entries in the journal: 7; in the period, 2026-12-22 to 2026-12-22: 1 sale, 1 "
           "paid-out, 0 payments on account\n",
           "Turnover: 0.11 (1 copy sold over an average stock of (10 + 9) / 2)\n",
           "Day         Sales  Copies  Total sales  Discounts  Sales tax  Amount due  Cost of "
           "sales\n"
           "2026-12-22      1       1        12.95       0.00       1.00       13.95           "
           "8.00\n"
           "\n",
           "Smith, Anna        1    13.95         0  0.00    13.95\n",
           "Titles with stock that did not sell (the most tied up first)\n"
           "Title                  ISBN  On hand  At cost  Last sale\n"
           "Atlas of Rivers  1111111111        3    60.00   12-23-26\n"
           "A Quiet Garden   2222222222        4    26.00\n",
       }) {
    EXPECT_NE(ran.out.find(line), std::string::npos) << line << "\nin\n" << ran.out;
  }
}

}  // namespace
}  // namespace qm::report::testing
