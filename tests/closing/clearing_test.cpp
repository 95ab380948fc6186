// Clearing the totals from the daily sales report: the daily, monthly and yearly prompts, the
// members each clearing blanks and the ones it leaves, record 1 and the printed log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closing_shop.h"
#include "configuration/config_screen.h"
#include "doubles/faulty_file_system.h"
#include "records/config_record.h"

namespace qm::closing::testing {
namespace {

using records::ConfigRecord;
using records::Period;

const std::string kClearingQuestion =
    "Press (D,M,Y) to CLEAR Daily/Monthly/Yearly Sales or F1 to F9";
const std::string kDailyPrompt = "Press (C) to Clear DAILY Totals or ESC to quit.";
const std::string kMonthlyPrompt = "Press (C) to Clear MONTHLY Totals or ESC to quit";
const std::string kYearlyPrompt = "Press (C) to clear YEARLY Totals or ESC to quit";
const std::string kPrintQuestion = "Do you want to PRINT Sales Report (Y/N)      F1-F9";

std::string BottomLine(const std::string& text, int column) {
  return records::FitText(std::string(column - 1, ' ') + text, 80);
}

// The log line of a clearing: the text from column 1, the date from 29, the time from 43.
std::string LogLine(const std::string& text) {
  return records::FitText(text, 28) + records::FitText(kToday, 14) + kNow;
}

// The stored record with the periods' members blanked, the way the clearing must leave it.
ConfigRecord Cleared(ConfigRecord record, std::initializer_list<Period> periods) {
  for (Period period : periods) {
    for (const records::ConfigMember& member : records::kConfigLayout) {
      if (member.cleared == period) record.*member.member = std::string(member.span.width, ' ');
    }
  }
  return record;
}

class ClearingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.StoreDistinctTotals();
    before = shop.StoredConfig();
    // The report is printed first; the clearing question follows.
    shop.Type("F6", "Y", "P");
  }
  // The lines printed after the report (its 25 rows of 80 characters and CR LF, framed by four
  // bytes on each side).
  std::vector<std::string> LogLines() const {
    const std::string logs = shop.Printed().substr(4 + 25 * 82 + 4);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = logs.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(logs.substr(start, end - start));
    }
    EXPECT_EQ(start, logs.size()) << "a log line without its line end";
    return lines;
  }

  ClosingShop shop;
  ConfigRecord before;
};

TEST_F(ClearingTest, DThenCClearsTheDailyTotalsAndTheBusinessDate) {
  shop.Type("D");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kDailyPrompt, 23));
    EXPECT_EQ(shop.CursorColumn(), 29);
  });
  shop.Type("C");
  shop.Then([&] {
    // The activity starts over with the cleared figures.
    EXPECT_EQ(shop.Field(configuration::DailyField(1)), std::string(9, ' '));
    EXPECT_EQ(shop.Field(configuration::kBusinessDateField), std::string(6, ' '));
    EXPECT_EQ(shop.Field(configuration::MonthlyField(1)), before.MonthlyTotalSales);
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPrintQuestion, 20));
  });
  shop.Run();

  EXPECT_EQ(shop.FileBytes(records::kConfigFileName),
            records::PackConfig(Cleared(before, {Period::kDaily})));
  EXPECT_EQ(shop.StoredConfig().BusinessDate, "      ");
  EXPECT_EQ(LogLines(), std::vector<std::string>{LogLine("Daily Totals Cleared")});
}

TEST_F(ClearingTest, AClearingThatCannotBeWrittenIsToldAndNotLogged) {
  doubles::FaultyFileSystem faulty(shop.files());
  shop.UseFiles(faulty);
  shop.Type("D");
  shop.Then([&] { faulty.FailNthWrite(1, platform::IoStatus::kError, /*every_after=*/true); });
  shop.Type("C");
  shop.Then([&] {
    EXPECT_NE(shop.Row(kBottomRow).find("QMKCNFG.DAT could not be written"), std::string::npos)
        << shop.Screen();
  });
  shop.Type("Space");
  shop.Then([&] {
    faulty.Heal();
    // The report starts over from record 1 as it stands: nothing was cleared.
    EXPECT_EQ(shop.Field(configuration::DailyField(1)), before.DailyTotalSales.substr(0, 8) + " ");
  });
  shop.Run();
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(before));
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ClearingTest, ARecordWhoseFileCannotBeReadAnyMoreIsNotClearedAndIsTold) {
  // Record 1 is read afresh from what the store committed, never from a disk that failed after
  // the write; a disk that fails every read from before the clearing on stops the write itself.
  doubles::FaultyFileSystem faulty(shop.files());
  shop.UseFiles(faulty);
  shop.Type("D");
  shop.Then([&] { faulty.FailNthRead(1, platform::IoStatus::kError, true); });
  shop.Type("C");
  shop.Then([&] {
    EXPECT_EQ(
        shop.Row(kBottomRow),
        records::FitText(" QMKCNFG.DAT could not be written: totals not saved...Press Any Key", 80))
        << shop.Screen();
  });
  shop.Type("Space");
  shop.Then([&] { faulty.Heal(); });
  shop.Run();
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(before));
}

TEST_F(ClearingTest, YAsksForAllThreeInTurnEachWithC) {
  int bells = 0;
  shop.Type("y");
  shop.Then([&] { bells = shop.Bells(); });
  shop.Type("c");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kMonthlyPrompt, 22));
    EXPECT_EQ(shop.CursorColumn(), 28);
    EXPECT_EQ(shop.Bells(), bells + 1);
  });
  shop.Type("C");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kYearlyPrompt, 22));
    EXPECT_EQ(shop.CursorColumn(), 28);
    EXPECT_EQ(shop.Bells(), bells + 2);
  });
  shop.Type("C");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPrintQuestion, 20)); });
  shop.Run();

  EXPECT_EQ(
      shop.FileBytes(records::kConfigFileName),
      records::PackConfig(Cleared(before, {Period::kDaily, Period::kMonthly, Period::kYearly})));
  // What no clearing touches: the particulars, the inventory value, the invoice number.
  const ConfigRecord after = shop.StoredConfig();
  EXPECT_EQ(after.InventoryValue, before.InventoryValue);
  EXPECT_EQ(after.LastInvoiceNumber, 41);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{LogLine("Daily Totals Cleared"),
                                                  LogLine("Monthly Totals Cleared"),
                                                  LogLine("Yearly Totals Cleared")}));
}

TEST_F(ClearingTest, LowerCaseMClearsDailyAndMonthlyOnly) {
  shop.Type("m", "C", "C");
  shop.Run();
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName),
            records::PackConfig(Cleared(before, {Period::kDaily, Period::kMonthly})));
  EXPECT_EQ(LogLines().size(), 2u);
}

TEST_F(ClearingTest, EscAtTheMonthlyPromptKeepsTheDailyClearingAndGoesBackToTheQuestion) {
  shop.Type("Y", "C", "Esc");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kClearingQuestion, 11)); });
  shop.Run();
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName),
            records::PackConfig(Cleared(before, {Period::kDaily})));
  EXPECT_EQ(LogLines(), std::vector<std::string>{LogLine("Daily Totals Cleared")});
}

TEST_F(ClearingTest, EscAtTheDailyPromptClearsNothing) {
  shop.Type("D", "Esc");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kClearingQuestion, 11)); });
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().DailyTotalSales, before.DailyTotalSales);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ClearingTest, AnotherKeyAtTheDailyPromptStartsOverButAtTheMonthlyOneOnlyRepeatsIt) {
  shop.Type("M", "x");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPrintQuestion, 20)); });
  shop.Type("Y");  // the report was printed: straight to the question
  shop.Type("Y", "C");
  int bells = 0;
  shop.Then([&] { bells = shop.Bells(); });
  shop.Type("x");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kMonthlyPrompt, 22));
    EXPECT_EQ(shop.Bells(), bells + 1);  // the prompt again, with its beep
  });
  shop.Type("C", "Enter");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kYearlyPrompt, 22)); });
  shop.Run();
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName),
            records::PackConfig(Cleared(before, {Period::kDaily, Period::kMonthly})));
}

// A program left running into the next day: once the daily totals are cleared, the next day's
// report is printed again, and the clearing cannot skip it.
TEST_F(ClearingTest, ClearingTheDailyTotalsLetsTheNextReportBePrinted) {
  shop.Type("D", "C");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPrintQuestion, 20)); });
  shop.Type("Y");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine("Adjust Paper in Printer Press (P) when ready", 18));
  });
  shop.Type("P");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kClearingQuestion, 11)); });
  shop.Run();
  // The report twice, with the log line of the clearing between them.
  const size_t report = 4 + 25 * 82 + 4;
  const std::string& printed = shop.Printed();
  EXPECT_EQ(printed.size(), report + LogLine("Daily Totals Cleared").size() + 2 + report);
  EXPECT_EQ(printed.substr(report, 20), "Daily Totals Cleared");
  EXPECT_EQ(printed.substr(printed.size() - report, 4), std::string("\x1b~5\x01", 4));
}

TEST_F(ClearingTest, TheNextStartFindsTheDayClosedAndOpensTodaySilently) {
  shop.Type("D", "C");
  shop.Run();
  shop.clock().Advance(24 * 60 * 60);
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 2) << shop.Screen(); });  // no warning
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().BusinessDate, "240316");
}

}  // namespace
}  // namespace qm::closing::testing
