// Changes left unsaved on the configuration screen and in the corrections of the totals: leaving
// with a function key or Esc puts back what is stored, so the register never charges, prints or
// asks for what was not saved, and no later write of record 1 stores it. Also field 3 shown as
// asterisks while the password is typed.
#include <gtest/gtest.h>

#include <string>

#include "cash_register/register_screen.h"
#include "closing_shop.h"
#include "configuration/config_screen.h"
#include "configuration/owner_password.h"
#include "password/password.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/text.h"
#include "shell/program.h"

namespace qm::closing::testing {
namespace {

using records::ConfigRecord;

class UnsavedChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.AddItem({"0000000001", "12.00", "    3"});  // sells at 19.95
    shop.AddCustomer("! CASH", "");
    before = shop.StoredConfig();
  }
  // At the register: the cash customer and one copy of the item, up to the totals.
  void RingOneCopy() { shop.Type("CASH", "Enter", "Enter", "0000000001", "Enter", "Enter"); }
  // Tendered as offered, then F10 prints and posts.
  void FinishSale() { shop.Type("F10", "Enter", "Enter", "Enter", "F10"); }
  ClosingShop shop;
  ConfigRecord before;
};

TEST_F(UnsavedChangesTest, ATaxRateAndNameLeftUnsavedAreNotUsedByTheRegister) {
  shop.Type("F9", "1", "Enter");
  shop.Type("8", "1000", "Enter");  // 0.1000, never saved
  shop.Type("1", "Corner Books", "Ctrl-End", "Enter");
  shop.Type("F5", "Esc");  // without Alt-S, back at the menu, which gives way to the register
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), cash_register::kInvoiceScreen);
    EXPECT_EQ(shop.program().config.TaxRate, "0775");
    EXPECT_EQ(shop.program().config.BusinessName, before.BusinessName);
  });
  RingOneCopy();
  shop.Then(
      [&] { EXPECT_EQ(shop.Field(cash_register::kTaxField), "    1.55"); });  // 7.75% of 19.95
  FinishSale();
  shop.Run();

  const ConfigRecord after = shop.StoredConfig();
  EXPECT_EQ(after.TaxRate, "0775");
  EXPECT_EQ(after.BusinessName, before.BusinessName);
  EXPECT_EQ(after.DailySalesTax, "    1.55");
  EXPECT_EQ(shop.Printed().find("Corner Books"), std::string::npos);
  EXPECT_NE(shop.Printed().find("Quill Books"), std::string::npos);
}

TEST_F(UnsavedChangesTest, APasswordTypedAndNotSavedIsNeverAskedFor) {
  shop.AddCustomer("Ada Lovelace", "  125.00");
  shop.Type("F9", "1", "Enter", "3", "Wren", "Enter", "F9");  // left with F9, not saved
  shop.Then([&] {
    EXPECT_FALSE(password::PasswordIsSet(shop.program().config.Password));
    EXPECT_EQ(shop.StoredConfig().Password, before.Password);
  });
  shop.Type("4", "Enter");  // a guarded option: nothing is asked
  shop.Then([&] {
    EXPECT_EQ(shop.Row(kBottomRow).find(configuration::kPasswordQuestion), std::string::npos);
  });
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().Password, before.Password);
}

TEST_F(UnsavedChangesTest, HelpKeepsTheEditsUntilTheScreenIsLeft) {
  shop.Type("F9", "1", "Enter", "5", "WA", "Enter", "Alt-H", "Space");
  shop.Then([&] {
    EXPECT_EQ(shop.Field(configuration::kStateField), "WA");
    EXPECT_EQ(shop.program().config.State, "WA");
  });
  shop.Type("Esc");  // the quit page: the screen is left unsaved
  shop.Then([&] { EXPECT_EQ(shop.program().config.State, before.State); });
  shop.Type("Alt-Q");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().State, before.State);
}

TEST_F(UnsavedChangesTest, CorrectionsLeftWithEscAreNotWrittenByTheNextSale) {
  shop.StoreDistinctTotals();
  before = shop.StoredConfig();
  shop.Type("F9", "2", "Enter", "Enter", "5000", "Enter");  // DailyTotalSales, over 4.04
  for (int i = 2; i < 32; ++i) shop.Type("Enter");
  shop.Type("Esc", "F5");
  RingOneCopy();
  FinishSale();
  shop.Run();

  const ConfigRecord after = shop.StoredConfig();
  EXPECT_EQ(after.DailyTotalSales, "   23.99");  // 4.04 stored, plus 19.95
  EXPECT_EQ(after.LastInvoiceNumber, before.LastInvoiceNumber + 1);
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(UnsavedChangesTest, FieldThreeShowsOnlyAsterisksWhileThePasswordIsTyped) {
  shop.Type("F9", "1", "Enter", "3", "Secret1");
  shop.Then([&] {
    EXPECT_EQ(shop.Field(configuration::kPasswordField), "**********");
    EXPECT_EQ(shop.Screen().find("Secret"), std::string::npos);
    // The cursor shows how far the typing went.
    const int start = shop.program().screen.Field(configuration::kPasswordField).column;
    EXPECT_EQ(shop.CursorColumn(), start + 7);
  });
  shop.Type("Backspace", "Backspace");
  shop.Then([&] { EXPECT_EQ(shop.Field(configuration::kPasswordField), "*****  ***"); });
  shop.Type("t1", "Enter", "Alt-S");
  shop.Run();
  const std::string stored = shop.StoredConfig().Password;
  EXPECT_TRUE(
      password::PasswordMatches(stored, records::FitText("Secret1", password::kPasswordWidth)));
}

}  // namespace
}  // namespace qm::closing::testing
