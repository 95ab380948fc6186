// The first start in an empty folder: the set-up of the particulars with its Y/N question, then
// the configuration screen's line editing, the closing check and the cash register.
#include <gtest/gtest.h>

#include <string>

#include "closing_shop.h"
#include "configuration/config_screen.h"
#include "records/config_record.h"

namespace qm::closing::testing {
namespace {

const std::string kQuestion = "    IS THE ABOVE INFORMATION CORRECT? Y/N ";

// A shop in an empty folder: no configuration file at all.
class FirstStartTest : public ::testing::Test {
 protected:
  void SetUp() override { shop.WriteFile(records::kConfigFileName, ""); }

  // The seven particulars, each ended with Enter.
  void TypeParticulars() {
    shop.Type("Quill Books", "Enter", "12 Market Street", "Enter", "Riverton", "Enter", "OR",
              "Enter", "97000", "Enter", "503-555-0100", "Enter", "0775", "Enter");
  }

  ClosingShop shop;
};

TEST_F(FirstStartTest, AsksForTheSevenParticularsThenWritesTheRecordOnY) {
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), configuration::kConfigScreen);
    EXPECT_EQ(shop.Field(configuration::kTodayField), kToday);
    // The edit starts in field 1, on its first cell.
    EXPECT_EQ(shop.CursorRow(), 5);
    EXPECT_EQ(shop.CursorColumn(), 21);
  });
  TypeParticulars();
  shop.Then([&] {
    EXPECT_EQ(shop.Text(9, 19, static_cast<int>(kQuestion.size())), kQuestion);
    EXPECT_EQ(shop.FileBytes(records::kConfigFileName), "");  // nothing written before Y
  });
  shop.Type("y");
  shop.Then([&] {
    // The screen again, filled: the totals are still zero bytes and show blank.
    EXPECT_EQ(shop.Field(configuration::kBusinessNameField), "Quill Books" + std::string(29, ' '));
    EXPECT_EQ(shop.Field(configuration::kPasswordField), "**********");
    EXPECT_EQ(shop.Field(configuration::DailyField(1)), std::string(9, ' '));
    for (int field : {configuration::DailyField(3), configuration::MonthlyField(3),
                      configuration::YearlyField(3)}) {
      EXPECT_EQ(shop.Field(field), "       .0");
    }
    EXPECT_EQ(shop.CursorRow(), 24);  // waiting for a line number in "[.]"
    EXPECT_EQ(shop.CursorColumn(), 33);
    EXPECT_EQ(shop.StoredConfig().BusinessName.substr(0, 11), "Quill Books");
  });
  shop.Type("Alt-S");
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 2) << shop.Screen(); });  // the cash register
  shop.Run();

  // What was typed overwrote the zero bytes from the first character on; the rest stay zero.
  const std::string bytes = shop.FileBytes(records::kConfigFileName);
  ASSERT_EQ(bytes.size(), records::kConfigRecordLength);
  EXPECT_EQ(bytes.substr(0, 10), std::string(10, '\0'));  // the password was never asked for
  EXPECT_EQ(bytes.substr(10, 40), "Quill Books" + std::string(29, '\0'));
  EXPECT_EQ(bytes.substr(50, 36), "12 Market Street" + std::string(20, '\0'));
  EXPECT_EQ(bytes.substr(86, 10), "Riverton" + std::string(2, '\0'));
  EXPECT_EQ(bytes.substr(96, 2), "OR");
  EXPECT_EQ(bytes.substr(98, 10), "97000" + std::string(5, '\0'));
  EXPECT_EQ(bytes.substr(108, 15), "503-555-0100" + std::string(3, '\0'));
  EXPECT_EQ(bytes.substr(123, 4), "0775");
  EXPECT_EQ(bytes.substr(127, 280), std::string(280, '\0'));  // every total untouched
  // The closing check found a blank business date and stored today.
  EXPECT_EQ(bytes.substr(407, 6), kTodayYymmdd);
  EXPECT_EQ(bytes.substr(413, 4), std::string(4, '\0'));
}

TEST_F(FirstStartTest, AnythingButYOffersTheSameSevenFieldsAgainWithTheValuesTyped) {
  TypeParticulars();
  shop.Type("N");
  shop.Then([&] {
    // The question stays; the first field is edited again from what was typed.
    EXPECT_EQ(shop.Text(9, 19, static_cast<int>(kQuestion.size())), kQuestion);
    EXPECT_EQ(shop.Field(configuration::kBusinessNameField), "Quill Books" + std::string(29, ' '));
    EXPECT_EQ(shop.CursorRow(), 5);
    EXPECT_EQ(shop.CursorColumn(), 21);
  });
  // Changing the first line only: the others are offered with their values and kept by Enter.
  shop.Type("Quire", "Ctrl-End", "Enter");
  for (int i = 0; i < 6; ++i) shop.Type("Enter");
  shop.Type("x");  // any other key: a third round
  for (int i = 0; i < 7; ++i) shop.Type("Enter");
  shop.Type("Y", "Alt-S");
  shop.Run();

  const records::ConfigRecord stored = shop.StoredConfig();
  EXPECT_EQ(stored.BusinessName, "Quire" + std::string(35, ' '));
  EXPECT_EQ(stored.Address.substr(0, 16), "12 Market Street");
  EXPECT_EQ(stored.TaxRate, "0775");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(FirstStartTest, AFunctionKeyInTheLineEditingLeavesForItsActivityWithTheRecordWritten) {
  TypeParticulars();
  shop.Type("Y", "F9");
  shop.Then(
      [&] { EXPECT_TRUE(shop.ScreenHas("1. Change or View Config. File")) << shop.Screen(); });
  shop.Run();
  EXPECT_FALSE(records::NeverSetUp(shop.StoredConfig()));
}

TEST(FirstStart, ARecordAlreadySetUpSkipsTheSetUp) {
  ClosingShop shop;
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 2) << shop.Screen(); });
  shop.Run();
}

}  // namespace
}  // namespace qm::closing::testing
