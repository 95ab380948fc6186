// The business configuration screen: every field filled from record 1, view-only mode, the
// line-editing loop with Alt-S, help, and the password kept as a hash.
#include <gtest/gtest.h>

#include <string>

#include "closing_shop.h"
#include "configuration/config_screen.h"
#include "configuration/configuration.h"
#include "doubles/faulty_file_system.h"
#include "password/password.h"
#include "records/config_record.h"
#include "shell/program.h"

namespace qm::closing::testing {
namespace {

using records::ConfigRecord;

// Drives the configuration screen the way a clerk does. Type queues keys and Then queues checks
// between them; nothing happens until Run or RunActivity plays the script, so a check sees the
// screen as the keys queued before it left it. Expectations come from three places: shop.config()
// is the fixture's own record and does not follow edits, shop.program().config is the live shared
// record, and StoredConfig or FileBytes show what reached the file. GoogleTest builds a new
// fixture for each test, so no shop state carries over.
class ConfigScreenTest : public ::testing::Test {
 protected:
  // F9, option 1: the configuration screen from the utilities menu.
  void OpenScreen() { shop.Type("F9", "1", "Enter"); }
  ClosingShop shop;
};

// Expected values are padded to the width of the screen field, which can exceed that of the record
// member: City is ten characters in the record but thirteen on screen.
TEST_F(ConfigScreenTest, FillsEveryFieldFromTheRecordRowByRow) {
  shop.StoreDistinctTotals();
  OpenScreen();
  shop.Then([&] {
    const ConfigRecord& c = shop.config();
    EXPECT_EQ(shop.Field(configuration::kBusinessNameField), records::FitText("Quill Books", 40));
    EXPECT_EQ(shop.Field(configuration::kAddressField), records::FitText("12 Market Street", 36));
    EXPECT_EQ(shop.Field(configuration::kPasswordField), "**********");
    EXPECT_EQ(shop.Field(configuration::kCityField), records::FitText("Riverton", 13));
    EXPECT_EQ(shop.Field(configuration::kStateField), "OR");
    EXPECT_EQ(shop.Field(configuration::kZipField), "97000");
    EXPECT_EQ(shop.Field(configuration::kPhoneField), "503-555-0100");
    EXPECT_EQ(shop.Field(configuration::kTaxRateField), "0775");
    EXPECT_EQ(shop.Field(configuration::kInventoryValueField), c.InventoryValue + " ");
    EXPECT_EQ(shop.Field(configuration::kTodayField), kToday);
    EXPECT_EQ(shop.Field(configuration::kBusinessDateField), kTodayYymmdd);
    for (int row = 1; row <= configuration::kTotalRowCount; ++row) {
      // The margin row is worked out from sales and cost rather than copied from a member, so it
      // is checked after the loop.
      if (row == configuration::kGrossMarginRow) continue;
      // Rows count from 1 and the table from 0, so row 1 is kTotalRows[0].
      const configuration::TotalRow& members = configuration::kTotalRows[row - 1];
      // Daily amounts are eight characters, as in "  200.00", and need a blank to fill the
      // nine-character column. Monthly and yearly amounts already fill theirs and are compared
      // unpadded below.
      EXPECT_EQ(shop.Field(configuration::DailyField(row)), records::FitText(c.*members.daily, 9))
          << row;
      // A row without a monthly member has no yearly figure either. Both cells must be blank, and
      // the continue keeps the null member pointer from being dereferenced.
      if (members.monthly == nullptr) {
        EXPECT_EQ(shop.Field(configuration::MonthlyField(row)), std::string(9, ' '));
        EXPECT_EQ(shop.Field(configuration::YearlyField(row)), std::string(9, ' '));
        continue;
      }
      EXPECT_EQ(shop.Field(configuration::MonthlyField(row)), c.*members.monthly) << row;
      EXPECT_EQ(shop.Field(configuration::YearlyField(row)), c.*members.yearly) << row;
    }
    // Each column's margin comes from its own sales and cost.
    EXPECT_EQ(shop.Field(configuration::DailyField(configuration::kGrossMarginRow)),
              configuration::GrossMarginText(
                  configuration::GrossMargin(c.DailyTotalSales, c.DailyCostOfSales)));
    EXPECT_EQ(shop.Field(configuration::MonthlyField(configuration::kGrossMarginRow)),
              configuration::GrossMarginText(
                  configuration::GrossMargin(c.MonthlyTotalSales, c.MonthlyCostOfSales)));
    EXPECT_EQ(shop.Field(configuration::YearlyField(configuration::kGrossMarginRow)),
              configuration::GrossMarginText(
                  configuration::GrossMargin(c.YearlyTotalSales, c.YearlyCostOfSales)));
    // Guards the three checks above: if the daily and yearly margins were equal, a screen that
    // used one column's figures for the other would still pass.
    EXPECT_NE(shop.Field(configuration::DailyField(configuration::kGrossMarginRow)),
              shop.Field(configuration::YearlyField(configuration::kGrossMarginRow)));
  });
  shop.Run();
}

TEST_F(ConfigScreenTest, GrossMarginsOfEachColumnFromItsOwnSalesAndCost) {
  ConfigRecord& c = shop.config();
  // Daily is (200 - 150) / 200 = 25.0 per cent and monthly (200 - 175) / 200 = 12.5, so a margin
  // taken from the wrong column shows up at once.
  c.DailyTotalSales = "  200.00";
  c.DailyCostOfSales = "  150.00";
  c.MonthlyTotalSales = "   200.00";
  c.MonthlyCostOfSales = "   175.00";
  c.YearlyTotalSales = "      .00";  // no sales: no margin, whatever the cost
  c.YearlyCostOfSales = "    10.00";
  // Opening the screen reads record 1 from the file, so the amounts must be stored first or the
  // screen would show the old ones.
  shop.StoreConfig();
  OpenScreen();
  shop.Then([&] {
    EXPECT_EQ(shop.Field(configuration::DailyField(configuration::kGrossMarginRow)), "     25.0");
    EXPECT_EQ(shop.Field(configuration::MonthlyField(configuration::kGrossMarginRow)), "     12.5");
    EXPECT_EQ(shop.Field(configuration::YearlyField(configuration::kGrossMarginRow)), "       .0");
  });
  shop.Run();
}

TEST_F(ConfigScreenTest, AltSWritesTheEditedLinesAndReturnsToTheMenu) {
  OpenScreen();
  shop.Type("1", "Quire & Quill", "Ctrl-End", "Enter");
  shop.Type("d", "240301", "Enter");
  shop.Type("8", "0800", "Tab");
  // Three lines have been edited by now, yet the file must still hold the original record: ending
  // a line's edit changes memory, and Alt-S does the writing.
  shop.Then([&] {
    EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(shop.config()));
  });
  shop.Type("Alt-S");
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("2. Change Daily, Monthly or Yearly Data")); });
  shop.Run();

  // The fixture's record still holds the values from before the edits. Changing three members of a
  // copy and comparing the whole file also proves that no other member was disturbed.
  ConfigRecord expected = shop.config();
  expected.BusinessName = records::FitText("Quire & Quill", 40);
  expected.BusinessDate = "240301";
  expected.TaxRate = "0800";
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(expected));
}

TEST_F(ConfigScreenTest, AFunctionKeyLeavesWithoutWritingAndPutsBackWhatIsStored) {
  OpenScreen();
  shop.Type("2", "9 Harbour Lane", "Enter");
  // Typing replaces characters in place. The new address has 14 characters and the old one 16, so
  // the final "et" of "Street" remains. It also shows that the edit reached the shared record
  // before F1 discards it.
  shop.Then([&] { EXPECT_EQ(shop.program().config.Address.substr(0, 16), "9 Harbour Laneet"); });
  shop.Type("F1");
  shop.Then([&] {
    EXPECT_EQ(shop.program().config.Address.substr(0, 16), "12 Market Street");
    EXPECT_EQ(shop.StoredConfig().Address.substr(0, 16), "12 Market Street");
  });
  shop.Type("Esc");  // the menu ends; F1 is pending and the inventory screen comes up
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 3) << shop.Screen(); });
  shop.Run();
}

TEST_F(ConfigScreenTest, HelpKeepsTheUnsavedChanges) {
  OpenScreen();
  shop.Type("5", "WA", "Enter", "h");
  // Screen 1 is the help page; the Space that follows returns to the configuration screen.
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 1); });
  shop.Type("Space");
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), configuration::kConfigScreen);
    EXPECT_EQ(shop.Field(configuration::kStateField), "WA");
    EXPECT_EQ(shop.Field(configuration::kBusinessNameField), records::FitText("Quill Books", 40));
    // Row 24, column 33 is where the screen waits for a line number, so help returns to the prompt
    // and not into an edit.
    EXPECT_EQ(shop.CursorRow(), 24);
    EXPECT_EQ(shop.CursorColumn(), 33);
  });
  // Goes through help a second time, now with Alt-H, before saving. The stored state proves that
  // the pending edit survived both visits.
  shop.Type("Alt-H", "Space", "Alt-S");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().State, "WA");
}

TEST_F(ConfigScreenTest, LineNineAndOtherKeysChangeNothing) {
  OpenScreen();
  // Alt-S still writes the record here, so the byte comparison covers a real save after the
  // ignored keys.
  shop.Type("9", "x", "Enter", "Alt-S");
  shop.Run();
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(shop.config()));
}

TEST_F(ConfigScreenTest, ThePasswordIsStoredOnlyAsASaltedHash) {
  OpenScreen();
  shop.Type("3", "Enter", "Alt-S");  // ten asterisks, as offered
  shop.Type("1", "Enter", "3", "opensesame", "Enter");
  shop.Then([&] {
    // Once the edit ends the typed secret is no longer on the screen.
    EXPECT_EQ(shop.Field(configuration::kPasswordField), "**********");
  });
  // With the password set, the way back in asks for it.
  shop.Type("Alt-S", "1", "Enter", "opensesame", "Enter");
  shop.Then([&] { EXPECT_EQ(shop.Field(configuration::kPasswordField), "**********"); });
  shop.Run();

  const std::string stored = shop.StoredConfig().Password;
  EXPECT_EQ(stored.size(), password::kPasswordWidth);
  EXPECT_EQ(stored.find("opensesame"), std::string::npos);
  EXPECT_TRUE(password::PasswordMatches(stored, "opensesame"));
  // The first save stored a hash that matches the asterisks, so this shows that the second
  // password replaced it.
  EXPECT_FALSE(password::PasswordMatches(stored, "**********"));
}

// Accepting the offered asterisks is not a way to skip the line: they are hashed like typed text,
// and saving then stores that hash.
TEST_F(ConfigScreenTest, ThreeAndEnterStoresTheHashOfTenAsterisks) {
  OpenScreen();
  shop.Type("3", "Enter", "Alt-S");
  shop.Run();
  EXPECT_TRUE(password::PasswordMatches(shop.StoredConfig().Password, "**********"));
}

TEST_F(ConfigScreenTest, ViewOnlyShowsTheTotalsAndReturnsAtOnce) {
  bool returned = false;
  shop.RunActivity([&](shell::Program& program) {
    program.ViewOnly = true;
    configuration::BusinessConfiguration(program);
    returned = true;
    // The call clears the flag itself, so view-only mode lasts for one call and the caller has
    // nothing to reset.
    EXPECT_FALSE(program.ViewOnly);
    EXPECT_EQ(program.screen.CurrentScreen(), configuration::kConfigScreen);
    EXPECT_EQ(shop.Field(configuration::kBusinessNameField), records::FitText("Quill Books", 40));
  });
  // Expectations inside the callback prove nothing if it never gets that far, so the flag confirms
  // that the call came back.
  EXPECT_TRUE(returned);  // with no key typed at all
}

TEST_F(ConfigScreenTest, TheNextCallWithTheFlagClearedWaitsForKeysAgain) {
  // One key serves two calls. The first must leave it alone, because the second needs it to
  // return; calls becomes 2 after both are back, and no key may remain.
  shop.Type("Alt-S");
  int calls = 0;
  shop.RunActivity([&](shell::Program& program) {
    program.ViewOnly = true;
    configuration::BusinessConfiguration(program);
    configuration::BusinessConfiguration(program);  // reads Alt-S
    calls = 2;
  });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(shop.KeysLeft(), 0u);
}

TEST_F(ConfigScreenTest, EntryReadsRecordOneAfreshDroppingUnsavedChanges) {
  OpenScreen();
  shop.Type("2", "9 Harbour Lane", "Enter");
  shop.Then([&] { EXPECT_EQ(shop.program().config.Address.substr(0, 9), "9 Harbour"); });
  shop.Type("Esc");  // left unsaved, back at the menu
  shop.Then([&] {
    EXPECT_EQ(shop.program().config.Address.substr(0, 9), "12 Market");
    // A change to the shared record that never reached the file: the entry drops it too.
    shop.program().config.City = "Elsewhere ";
  });
  shop.Type("1", "Enter");
  shop.Then([&] {
    // The screen and the shared record are checked separately, since a correct display could still
    // hide a stale value in memory.
    EXPECT_EQ(shop.Field(configuration::kAddressField), records::FitText("12 Market Street", 36));
    EXPECT_EQ(shop.program().config.Address, records::FitText("12 Market Street", 36));
    EXPECT_EQ(shop.program().config.City, "Riverton  ");
  });
  shop.Run();
}

// ---- The gross margin text ---------------------------------------------------------------

struct MarginCase {
  // Sales and cost are amounts as the record keeps them, in text; shown is the nine-character cell
  // expected on screen.
  const char* sales;
  const char* cost;
  const char* shown;
};

class GrossMarginTest : public ::testing::TestWithParam<MarginCase> {};

// The value passed between the two functions counts tenths of a per cent, 250 for 25.0. Halves are
// the delicate cases: 25.10 / 200.00 is 125.5 tenths, but 25.10 has no exact binary form, so
// careless floating-point steps could land on either side of the half.
TEST_P(GrossMarginTest, RoundsOnceToTenthsOfAPerCentWithHalvesToEven) {
  const MarginCase& c = GetParam();
  EXPECT_EQ(configuration::GrossMarginText(configuration::GrossMargin(c.sales, c.cost)), c.shown)
      << c.sales << " at cost " << c.cost;
}

// In the case held at the lowest, (.01 - 99999.99) / .01 is about -10 million, or -10 thousand
// million tenths, far below the -9,999,999 that fits the cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrossMarginTest,
    ::testing::Values(MarginCase{"  200.00", "  150.00", "     25.0"},  // 250 exactly
                      MarginCase{"  200.00", "  175.00", "     12.5"},  // 125 exactly
                      MarginCase{"  200.00", "  174.90", "     12.6"},  // 125.5 -> 126
                      MarginCase{"  200.00", "  175.10", "     12.4"},  // 124.5 -> 124
                      MarginCase{"  100.00", "     .00", "    100.0"},
                      MarginCase{"  100.00", "   40.04", "     60.0"},     // 599.6 -> 600
                      MarginCase{"  100.00", "   40.06", "     59.9"},     // 599.4 -> 599
                      MarginCase{"    3.00", "    2.00", "     33.3"},     // 333.33...
                      MarginCase{"  100.00", "  150.00", "    -50.0"},     // -500 exactly
                      MarginCase{"    1.00", "    1.01", "     -1.0"},     // -10 exactly
                      MarginCase{"  200.00", "  201.10", "      -.6"},     // -5.5 -> -6
                      MarginCase{"        ", "   10.00", "       .0"},     // no sales
                      MarginCase{"     .00", "     .00", "       .0"},     // sales of 0
                      MarginCase{"   -5.00", "    1.00", "       .0"},     // negative sales
                      MarginCase{"\0\0\0\0", "\0\0\0\0", "       .0"},     // never written
                      MarginCase{"     .01", "99999.99", "-999999.9"},     // held at the lowest
                      MarginCase{"     1e99", "     .00", "    100.0"}));  // beyond whole cents

TEST(GrossMarginText, PutsThePointBeforeTheLastDigit) {
  EXPECT_EQ(configuration::GrossMarginText(253), "     25.3");
  EXPECT_EQ(configuration::GrossMarginText(0), "       .0");
  EXPECT_EQ(configuration::GrossMarginText(5), "       .5");
  EXPECT_EQ(configuration::GrossMarginText(-5), "      -.5");
  EXPECT_EQ(configuration::GrossMarginText(1000), "    100.0");
  // The largest value that fits: eight digits and the point fill the nine characters. Anything
  // above is held here instead of widening the cell.
  EXPECT_EQ(configuration::GrossMarginText(99'999'999), "9999999.9");
  EXPECT_EQ(configuration::GrossMarginText(1e12), "9999999.9");
  // The minus sign takes one of the nine places, so the lower limit has one digit fewer than the
  // upper.
  EXPECT_EQ(configuration::GrossMarginText(-9'999'999), "-999999.9");
  EXPECT_EQ(configuration::GrossMarginText(-1e12), "-999999.9");  // the sign is never cut off
}

}  // namespace
}  // namespace qm::closing::testing

namespace qm::closing::testing {
namespace {

TEST(ConfigWriteFailure, AltSThatCannotWriteTellsTheClerkAndKeepsTheScreen) {
  ClosingShop shop;
  doubles::FaultyFileSystem faulty(shop.files());
  shop.UseFiles(faulty);
  shop.Type("F9", "1", "Enter", "5", "WA", "Enter");
  // The failure is armed after the edit, so start-up and opening the screen run on a working disk.
  // Later syncs fail too, so trying again could not quietly succeed.
  shop.Then([&] { faulty.FailNthSync(1, platform::IoStatus::kError, /*every_after=*/true); });
  shop.Type("Alt-S");
  shop.Then([&] {
    EXPECT_NE(shop.Row(kBottomRow).find("QMKCNFG.DAT could not be written"), std::string::npos)
        << shop.Screen();
  });
  shop.Type("Space");
  shop.Then([&] {
    // Still on the configuration screen with the change, waiting for a line number.
    EXPECT_EQ(shop.ScreenNumber(), configuration::kConfigScreen);
    // The failed save must not cost the clerk the edit: the new state is still on screen, and the
    // cursor is back at the line-number prompt.
    EXPECT_EQ(shop.Field(configuration::kStateField), "WA");
    EXPECT_EQ(shop.CursorColumn(), 33);
  });
  shop.Run();
}

}  // namespace
}  // namespace qm::closing::testing
