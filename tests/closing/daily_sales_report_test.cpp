// The daily sales report (F6): the totals shown, the prompts on the bottom line, the report
// printed once per run with its exact bytes, and the ways out.
#include <gtest/gtest.h>

#include <string>

#include "closing_shop.h"
#include "configuration/config_screen.h"

namespace qm::closing::testing {
namespace {

// Takes the daily sales report through its bottom-line prompts: F6 shows the totals and the print
// question, Y asks for paper, P prints and leads to the clearing question. Once the report has
// been printed, Y skips the paper prompt for the rest of that run. Keys and checks are queued by
// Type and Then and play out inside Run, so the screen is examined in the checks, and the printed
// bytes and stored record mostly after Run.
const std::string kPrintQuestion = "Do you want to PRINT Sales Report (Y/N)      F1-F9";
const std::string kPaperPrompt = "Adjust Paper in Printer Press (P) when ready";
const std::string kClearingQuestion =
    "Press (D,M,Y) to CLEAR Daily/Monthly/Yearly Sales or F1 to F9";

// Row 25 as a prompt leaves it: blanks, the text from its column (from 1), blanks.
std::string BottomLine(const std::string& text, int column) {
  // Column 20 puts 19 blanks before the text. The column must be at least 1, or the blank count
  // would wrap to a huge size.
  return records::FitText(std::string(column - 1, ' ') + text, 80);
}

class DailyReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Chosen for an exact gross margin: (200.00 - 150.00) / 200.00 is the 25.0 percent expected on
    // the screen.
    shop.config().DailyTotalSales = "  200.00";
    shop.config().DailyCostOfSales = "  150.00";
    shop.StoreConfig();
  }
  ClosingShop shop;
};

TEST_F(DailyReportTest, ShowsTheTotalsThenAsksWhetherToPrint) {
  shop.Type("F6");
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), configuration::kConfigScreen);
    EXPECT_EQ(shop.Field(configuration::DailyField(1)), "  200.00 ");
    EXPECT_EQ(shop.Field(configuration::DailyField(configuration::kGrossMarginRow)), "     25.0");
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPrintQuestion, 20));
    EXPECT_EQ(shop.CursorRow(), kBottomRow);
    EXPECT_EQ(shop.CursorColumn(), 59);
  });
  shop.Run();
}

TEST_F(DailyReportTest, NBringsUpTheCashRegisterWithNothingPrintedOrCleared) {
  shop.Type("F6", "n");
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 2) << shop.Screen(); });
  shop.Run();
  EXPECT_EQ(shop.Printed(), "");
  // Comparing the whole packed record shows that no member changed, not just the totals.
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(shop.config()));
}

TEST_F(DailyReportTest, YAndPPrintTheWholeScreenFramedByThePrinterBytes) {
  std::string screen;
  shop.Type("F6", "Y");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPaperPrompt, 18));
    EXPECT_EQ(shop.CursorColumn(), 61);
    screen = shop.Screen();
  });
  shop.Type("p");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kClearingQuestion, 11));
    EXPECT_EQ(shop.CursorColumn(), 75);
  });
  shop.Run();

  // 27 "~5" 1, the 25 rows each ended by CR LF, 27 "~5" 0. The last row is blank: the paper
  // prompt the screen showed belongs to the screen, not to the report.
  std::string expected = std::string("\x1b~5\x01", 4);
  size_t start = 0;
  for (int row = 0; row < 24; ++row) {
    const size_t end = screen.find('\n', start);
    expected += screen.substr(start, end - start) + "\r\n";
    start = end + 1;
  }
  expected += std::string(80, ' ') + "\r\n";
  expected += std::string("\x1b~5\0", 4);
  EXPECT_EQ(shop.Printed(), expected);
  EXPECT_EQ(shop.Printed().find("Adjust Paper"), std::string::npos);
  EXPECT_NE(shop.Printed().find("Quill Books"), std::string::npos);
}

TEST_F(DailyReportTest, TheReportIsPrintedOncePerRun) {
  shop.Type("F6", "Y", "P", "F6");
  shop.Then([&] { EXPECT_EQ(shop.Row(2).find("printed already"), std::string::npos); });
  shop.Type("y");
  shop.Then([&] {
    // Straight to the clearing question: no paper prompt the second time, and a note saying why,
    // in the title box's blank row.
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kClearingQuestion, 11));
    EXPECT_EQ(shop.Row(2).substr(12, 56),
              "The Sales Report was printed already: not printed again ");
    EXPECT_EQ(shop.Row(2)[0], shop.Row(1)[0]);  // the box's frame stays
  });
  shop.Run();
  const size_t once = shop.Printed().size();
  EXPECT_EQ(once, 4 + 25 * 82 + 4u);

  // A new run starts with the flag clear.
  shop.printer().ClearSent();
  shop.Type("F6", "Y");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPaperPrompt, 18)); });
  shop.Run();
}

TEST_F(DailyReportTest, EscAtThePaperPromptPrintsNothingAndAsksForPaperAgainNextTime) {
  // Leaving with Esc does not count as printed, so the next Y must ask for paper again.
  shop.Type("F6", "Y", "Esc");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPrintQuestion, 20)); });
  shop.Type("Y");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPaperPrompt, 18)); });
  shop.Run();
  EXPECT_EQ(shop.Printed(), "");
}

TEST_F(DailyReportTest, AnyOtherKeyAtThePaperPromptBeepsAndAsksAgain) {
  shop.Type("F6", "Y");
  int bells = 0;
  // The count has to be read inside a check: the keys are only played by Run, so reading it here
  // directly would miss the beeps of the prompts before x.
  shop.Then([&] { bells = shop.Bells(); });
  shop.Type("x");
  shop.Then([&] {
    EXPECT_EQ(shop.Bells(), bells + 1);
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPaperPrompt, 18));
  });
  shop.Type("Enter");
  shop.Then([&] { EXPECT_EQ(shop.Bells(), bells + 2); });
  shop.Run();
  EXPECT_EQ(shop.Printed(), "");
}

TEST_F(DailyReportTest, HelpOrAnyOtherKeyAtThePrintQuestionStartsOver) {
  shop.Type("F6", "H");
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 1); });
  shop.Type("Space");
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), configuration::kConfigScreen);
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPrintQuestion, 20));
  });
  shop.Type("q");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPrintQuestion, 20)); });
  shop.Type("F3");
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 4); });  // the customer entry screen
  shop.Run();
}

TEST_F(DailyReportTest, AtTheClearingQuestionAFunctionKeyLeavesAndHelpShowsTheTotalsAgain) {
  shop.Type("F6", "Y", "P", "x");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kClearingQuestion, 11)); });
  shop.Type("Alt-H", "Space");
  shop.Then([&] {
    EXPECT_EQ(shop.Field(configuration::DailyField(1)), "  200.00 ");
    EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kClearingQuestion, 11));
  });
  shop.Type("Esc");
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("Press  Alt Q  to Quit")); });
  shop.Run();
}

TEST_F(DailyReportTest, AReportThePrinterCannotTakeIsToldAtTheClearingQuestion) {
  // Set before the run, so the report and later the log line both meet a printer that is not
  // ready. Each message waits for a key, which is what the two x keys are for.
  shop.printer().SetStatus(platform::kStatusNotReady);
  shop.Type("F6", "Y", "P");
  shop.Then([&] {
    EXPECT_EQ(
        shop.Row(kBottomRow),
        records::FitText("Daily sales report NOT printed: printer not ready...Press Any Key", 80));
  });
  shop.Type("x");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kClearingQuestion, 11)); });
  // A clearing's log line is told the same way, after the cleared totals are shown.
  shop.Type("D", "C");
  shop.Then([&] {
    // The text up to "printed" is 43 characters long; the rest of the row is not compared.
    EXPECT_EQ(shop.Row(kBottomRow).substr(0, 43), "Log line \"Daily Totals Cleared\" NOT printed");
  });
  shop.Type("x");
  shop.Then([&] { EXPECT_EQ(shop.Row(kBottomRow), BottomLine(kPrintQuestion, 20)); });
  shop.Run();
  // The clearing is stored whether or not its log line could be printed.
  EXPECT_EQ(shop.StoredConfig().DailyTotalSales, std::string(8, ' '));  // cleared all the same
}

}  // namespace
}  // namespace qm::closing::testing
