// The utilities menu (F9): the menu itself, option 2's corrections of the stored totals, and the
// ways in and out of options 1 and 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closing_shop.h"
#include "configuration/config_screen.h"
#include "doubles/faulty_file_system.h"
#include "records/config_record.h"
#include "shell/general_page.h"
#include "utilities/utilities.h"

namespace qm::closing::testing {
namespace {

using records::ConfigRecord;

// Plays scripted keys against the utilities menu and compares the screen, the program's state and
// the stored configuration record with what is expected. Type queues keys and Then queues a check
// for that point of the script, so nothing happens until Run or RunActivity plays it; checks
// written after that call look at the final state. The menu tests each create their own shop,
// while the option 2 tests share a fixture that has already queued the way into the option.
// EditOrder gives the longest of those tests the expected sequence of fields.
const char* const kOptionTexts[] = {
    "1. Change or View Config. File",           "2. Change Daily, Monthly or Yearly Data",
    "3. Inventory Adjustments & Price Updates", "4. Zero all Customer Totals    ",
    "5. Zero Inventory  Qty On Hand ",          "6. Zero Inventory  Qty Sold    ",
    "7. Calculate Value of Inventory On Hand",
};
const std::string kMenuPrompt = std::string(20, ' ') + "Enter Option Desired   [F1] to [F9]";

// The members option 2 edits, in its order, with their fields.
struct Edited {
  std::string ConfigRecord::*member;
  int field;
};
// Builds the expected sequence: the inventory value, then row by row the daily, monthly and yearly
// members. A null member pointer marks a column the row does not have, so it adds no entry.
std::vector<Edited> EditOrder() {
  std::vector<Edited> order = {
      {&ConfigRecord::InventoryValue, configuration::kInventoryValueField}};
  for (int row = 1; row <= configuration::kTotalRowCount; ++row) {
    // This row is displayed but not edited. An entry for it would put every later check one or
    // more fields out of step.
    if (row == configuration::kGrossMarginRow) continue;
    // Rows count from 1 and the table from 0, so row 1 reads kTotalRows[0].
    const configuration::TotalRow& members = configuration::kTotalRows[row - 1];
    order.push_back({members.daily, configuration::DailyField(row)});
    if (members.monthly) order.push_back({members.monthly, configuration::MonthlyField(row)});
    if (members.yearly) order.push_back({members.yearly, configuration::YearlyField(row)});
  }
  return order;
}

TEST(UtilitiesMenu, ShowsTheSevenOptionsAndAsksForOneInThePromptLine) {
  ClosingShop shop;
  shop.Type("F9");
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), shell::kGeneralPage);
    for (int line = 1; line <= 15; ++line) {
      const std::string text = line % 2 == 1 && line >= 3 ? kOptionTexts[(line - 3) / 2] : "";
      EXPECT_EQ(shop.Field(line), records::FitText(text, 54)) << line;
    }
    EXPECT_EQ(shop.Text(kBottomRow, 0, 66), records::FitText(kMenuPrompt, 66));
    EXPECT_EQ(shop.CursorRow(), kBottomRow);  // in the one-cell entry
    EXPECT_EQ(shop.CursorColumn(), 66);
  });
  shop.Run();
}

// The menu is called directly, so the pending key can be read the moment it returns, before a main
// loop acts on it.
TEST(UtilitiesMenu, EscEndsItWithThePendingKeyAsItWas) {
  ClosingShop shop;
  shop.Type("Esc");
  shop.RunActivity([&](shell::Program& program) {
    program.PendingKey = platform::key::F(9);
    utilities::UtilitiesMenu(program);
    EXPECT_EQ(program.PendingKey, platform::key::F(9));
  });
  EXPECT_EQ(shop.KeysLeft(), 0u);
}

TEST(UtilitiesMenu, AFunctionKeyEndingTheEntryLeavesForItsActivity) {
  ClosingShop shop;
  shop.Type("F9", "7", "F3");  // the key that ends the entry counts, not the digit typed
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 4) << shop.Screen(); });
  shop.Run();
  // Option 7 stores a new inventory value, so an unchanged one shows that the typed 7 was not
  // carried out.
  EXPECT_EQ(shop.StoredConfig().InventoryValue, shop.config().InventoryValue);
}

TEST(UtilitiesMenu, HelpAndUnknownCharactersComeBackToTheMenu) {
  ClosingShop shop;
  shop.Type("F9", "h", "Enter");
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 1); });
  shop.Type("Space");
  shop.Then([&] { EXPECT_EQ(shop.Field(3), records::FitText(kOptionTexts[0], 54)); });
  // Three entries that select nothing: a letter, a digit past the last option and an empty entry.
  // The cursor back in column 66 shows that the menu is asking again.
  shop.Type("x", "Enter", "8", "Enter", "Enter");
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), shell::kGeneralPage);
    EXPECT_EQ(shop.CursorColumn(), 66);
  });
  shop.Run();
}

TEST(UtilitiesMenu, OptionOneShowsTheConfigurationScreenAndTheMenuAfterIt) {
  ClosingShop shop;
  shop.Type("F9", "1", "Enter");
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), configuration::kConfigScreen); });
  shop.Type("Alt-S");
  shop.Then([&] { EXPECT_EQ(shop.Field(3), records::FitText(kOptionTexts[0], 54)); });
  shop.Run();
}

TEST(UtilitiesMenu, OptionThreeRunsThePriceUpdatesAndF10ThereComesBackToTheMenu) {
  ClosingShop shop;
  shop.Type("F9", "3", "Enter");
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 3); });
  shop.Type("F10");
  shop.Then([&] { EXPECT_EQ(shop.Field(7), records::FitText(kOptionTexts[2], 54)); });
  shop.Type("Esc");  // the menu ends: F10, pending since the price updates, runs the register
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 2) << shop.Screen(); });
  shop.Run();
}

// ---- Option 2 ------------------------------------------------------------------------------

class CorrectTotalsTest : public ::testing::Test {
 protected:
  // The snapshot is taken once the totals are stored and before any key is played, so it is what
  // the file must hold until a save. Distinct totals let a check tell one member from another. The
  // queued keys end inside option 2, so the first key a test adds goes to the inventory value.
  void SetUp() override {
    shop.StoreDistinctTotals();
    before = shop.StoredConfig();
    shop.Type("F9", "2", "Enter");
  }
  ClosingShop shop;
  ConfigRecord before;
};

TEST_F(CorrectTotalsTest, ShowsTheParticularsAndEditsTheThirtyTwoMembersInOrder) {
  const std::vector<Edited> order = EditOrder();
  // The number of edits decides when the save prompt appears. With a wrong count the keys after
  // the loop would reach the wrong place, so the test stops here instead.
  ASSERT_EQ(order.size(), 32u);
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), configuration::kConfigScreen);
    EXPECT_EQ(shop.Field(configuration::kBusinessNameField), records::FitText("Quill Books", 40));
    EXPECT_EQ(shop.Field(configuration::kPasswordField), "**********");
    EXPECT_EQ(shop.Field(configuration::kTodayField), kToday);
    EXPECT_EQ(shop.Field(configuration::kBusinessDateField), kTodayYymmdd);
    // The gross margin row and the missing cash-in-drawer columns keep the picture's dots.
    EXPECT_EQ(shop.Field(configuration::DailyField(configuration::kGrossMarginRow)), ".........");
    EXPECT_EQ(shop.Field(configuration::MonthlyField(12)), ".........");
  });
  // Each edit gets its own number, ended with a different key each time, Esc included.
  const char* endings[] = {"Enter", "Esc", "Tab", "F5", "Up", "PgDn"};
  for (size_t i = 0; i < order.size(); ++i) {
    const Edited& edit = order[i];
    // The entry is captured by copy because the check runs when the script is played, after this
    // pass of the loop is over.
    shop.Then([&, edit] {
      // The cursor starts on the first cell of the member's field, preset with its text.
      EXPECT_EQ(shop.program().screen.Field(edit.field).row, shop.CursorRow());
      EXPECT_EQ(shop.program().screen.Field(edit.field).column, shop.CursorColumn());
      // Widths differ: the daily sales figure has 8 characters in 9 cells, the monthly one 9 in 9.
      // Comparing the first 8 leaves out the blank cell behind a shorter figure.
      EXPECT_EQ(shop.Field(edit.field).substr(0, 8), (before.*edit.member).substr(0, 8));
    });
    // The number typed is the edit's position, 1 to 32, so an edit landing in the wrong member
    // shows in the final comparison. Ctrl-End clears what remains of the preset. The last pass, i
    // = 31, takes endings[1], which is Esc, and must still lead to the save prompt.
    shop.Type(std::to_string(i + 1), "Ctrl-End", endings[i % 6]);
  }
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow).substr(0, 78),
              std::string(27, ' ') + "Press [PgDn] key to Save" + std::string(27, ' '));
    // All edits are made by now, yet the file must stay untouched until PgDn.
    EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(before));
  });
  shop.Type("PgDn");
  shop.Then([&] { EXPECT_EQ(shop.Field(5), records::FitText(kOptionTexts[1], 54)); });
  shop.Run();

  ConfigRecord expected = before;
  for (size_t i = 0; i < order.size(); ++i) {
    // Each number is padded to its own member's width; the inventory value, 9 wide, becomes 1 and
    // eight blanks.
    const size_t width = records::ConfigMemberOf(order[i].member).span.width;
    expected.*order[i].member = records::FitText(std::to_string(i + 1), width);
  }
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(expected));
}

TEST_F(CorrectTotalsTest, EscInEveryFieldStillVisitsAllAndOnlyPgDnWrites) {
  for (int i = 0; i < 32; ++i) shop.Type("Esc");
  // Earlier keys may have rung as well, so the beep is measured against the count just before
  // Enter.
  int bells = 0;
  shop.Then([&] { bells = shop.Bells(); });
  shop.Type("Enter");  // neither PgDn nor Esc: a beep
  shop.Then([&] {
    EXPECT_EQ(shop.Bells(), bells + 1);
    EXPECT_NE(shop.Row(kBottomRow).find("Press [PgDn] key to Save"), std::string::npos);
  });
  shop.Type("PgDn");
  shop.Run();
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(before));
}

TEST_F(CorrectTotalsTest, EscAtTheEndPutsBackWhatIsStoredSoOptionSevenWritesNoEdit) {
  shop.Type("Esc", "   50.00", "Enter");  // DailyTotalSales
  // With the two fields already passed, these 30 make 32 and bring up the save prompt.
  for (int i = 2; i < 32; ++i) shop.Type("Enter");
  shop.Type("Esc");
  shop.Then([&] {
    EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(before));
    EXPECT_EQ(shop.program().config.DailyTotalSales, before.DailyTotalSales);
  });
  // Option 7 saves the configuration record, so an edit still held in memory would reach the file
  // with it. Only the inventory value may differ afterwards.
  shop.Type("7", "Enter");
  shop.Run();
  ConfigRecord expected = before;
  expected.InventoryValue = "      .00";  // no items
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(expected));
}

// A figure typed over a preset is the new figure alone, as in every money field of the register:
// "100" over 1.01 is 100, not 10001; after a moving key typing overwrites in place.
TEST_F(CorrectTotalsTest, TheFirstKeyTypedReplacesTheFigureShown) {
  shop.Then([&] { EXPECT_EQ(shop.Field(configuration::kInventoryValueField), "     1.01 "); });
  shop.Type("100", "Enter");  // InventoryValue
  // DailyTotalSales "    4.04" in its nine cells: End, two cells back, and 9 gives 4.09.
  shop.Type("End", "Backspace", "Backspace", "9", "Enter");
  shop.Type("Home", "7", "Enter");  // MonthlyTotalSales "    14.14" becomes "7   14.14"
  // Three members are done, so 29 Enters pass the rest.
  for (int edit = 4; edit <= 32; ++edit) shop.Type("Enter");
  shop.Type("PgDn");
  shop.Run();
  const ConfigRecord after = shop.StoredConfig();
  EXPECT_EQ(after.InventoryValue, "100      ");
  EXPECT_EQ(after.DailyTotalSales, "    4.09");
  EXPECT_EQ(after.MonthlyTotalSales, "7   14.14");
  EXPECT_EQ(after.YearlyTotalSales, before.YearlyTotalSales);  // Enter keeps the preset
}

TEST_F(CorrectTotalsTest, APgDnThatCannotWriteIsToldAndOffersTheSaveAgain) {
  doubles::FaultyFileSystem faulty(shop.files());
  shop.UseFiles(faulty);
  shop.Type("Esc", "   50.00", "Enter");  // DailyTotalSales
  for (int i = 2; i < 32; ++i) shop.Type("Enter");
  // Armed from within the script, right before PgDn, so that the first write counted belongs to
  // the save. Later writes fail too, so a second attempt within the same save cannot hide the
  // error.
  shop.Then([&] { faulty.FailNthWrite(1, platform::IoStatus::kError, /*every_after=*/true); });
  shop.Type("PgDn");
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow).substr(0, 67),
              " QMKCNFG.DAT could not be written: totals not saved...Press Any Key");
  });
  shop.Type("Space");
  shop.Then([&] {
    // Nothing reached the file; the edits are on the screen again with the save prompt.
    faulty.Heal();
    EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(before));
    EXPECT_EQ(shop.ScreenNumber(), configuration::kConfigScreen);
    EXPECT_EQ(shop.Field(configuration::DailyField(1)), "   50.00 ");
    EXPECT_EQ(shop.Field(configuration::MonthlyField(1)), before.MonthlyTotalSales);
    EXPECT_EQ(shop.Field(configuration::DailyField(configuration::kGrossMarginRow)), ".........");
    EXPECT_EQ(shop.Row(kBottomRow).substr(0, 78),
              std::string(27, ' ') + "Press [PgDn] key to Save" + std::string(27, ' '));
  });
  // The second PgDn must store the edit without its being typed again.
  shop.Type("PgDn");
  shop.Then([&] { EXPECT_EQ(shop.Field(5), records::FitText(kOptionTexts[1], 54)); });
  shop.Run();
  ConfigRecord expected = before;
  expected.DailyTotalSales = "   50.00";
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(expected));
}

TEST_F(CorrectTotalsTest, TheNextReadOfRecordOneDropsEditsLeftWithEsc) {
  shop.Type("Esc", "   50.00", "Enter");
  for (int i = 2; i < 32; ++i) shop.Type("Enter");
  shop.Type("Esc", "2", "Enter", "Enter");  // option 2 again, past the inventory value
  shop.Then([&] {
    EXPECT_EQ(shop.Field(configuration::DailyField(1)),
              before.DailyTotalSales + " ");  // preset as stored
    EXPECT_EQ(shop.program().config.DailyTotalSales, before.DailyTotalSales);
  });
  shop.Run();
}

}  // namespace
}  // namespace qm::closing::testing
