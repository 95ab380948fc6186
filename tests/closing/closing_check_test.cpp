// The check of the previous business day at start-up.
#include <gtest/gtest.h>

#include <string>

#include "closing_shop.h"
#include "configuration/config_screen.h"
#include "records/config_record.h"
#include "shell/general_page.h"

namespace qm::closing::testing {
namespace {

// Starts the shop with different stored business dates and checks what start-up does with each.
// Every test stores a configuration record, queues keys and checks, then calls Run to play them in
// order, and the record is read back from the file afterwards. Dates are YYMMDD texts held against
// the manual clock's 240315: the same or a later day is kept, a blank, NUL or zero date becomes
// today's, and an earlier one brings up the warning.
const char* const kWarning[] = {
    "It appears you have not Posted  yesterdays Sales!",
    "It is important to post  daily sales every night.",
    "Check and verify yesterdays daily report has been",
    "printed and posted. If not, print and post report",
    "Also, verify system date is correct.            ",
};

struct QuietCase {
  const char* name;
  std::string stored;  // BusinessDate as stored
  const char* after;   // BusinessDate after the start
};

class QuietStartTest : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietStartTest, NoWarningAndTheRegisterComesUp) {
  ClosingShop shop;
  shop.config().BusinessDate = GetParam().stored;
  shop.StoreConfig();
  // No key is queued before this check, so a warning waiting for one would still be on the screen
  // and fail it.
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 2) << shop.Screen(); });
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().BusinessDate, GetParam().after);
}

// The NewFile date is built by count because a literal of NULs would convert to an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, QuietStartTest,
                         ::testing::Values(QuietCase{"SameDay", "240315", "240315"},
                                           QuietCase{"ClockSetBack", "240316", "240316"},
                                           QuietCase{"DayClosed", "      ", kTodayYymmdd},
                                           QuietCase{"NewFile", std::string(6, '\0'), kTodayYymmdd},
                                           QuietCase{"Zero", "000000", kTodayYymmdd}),
                         [](const auto& info) { return info.param.name; });

TEST(ClosingCheck, AnEarlierOpenDayIsReportedThenTheDailyReportRuns) {
  ClosingShop shop;
  shop.config().BusinessDate = "240314";
  shop.StoreConfig();
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), shell::kGeneralPage);
    for (int line = 1; line <= 15; ++line) {
      const std::string expected = line >= 4 && line <= 8 ? kWarning[line - 4] : "";
      EXPECT_EQ(shop.Field(line), records::FitText(expected, 54)) << line;
    }
    EXPECT_EQ(shop.Field(shell::kPromptLine),
              records::FitText(std::string(26, ' ') + "Press Any Key  to Continue", 80));
  });
  shop.Type("x");  // any key, discarded
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), configuration::kConfigScreen);
    EXPECT_EQ(shop.Field(configuration::kBusinessDateField), "240314");
    EXPECT_NE(shop.Row(kBottomRow).find("Do you want to PRINT Sales Report"), std::string::npos);
  });
  shop.Type("N");
  shop.Then([&] { EXPECT_EQ(shop.ScreenNumber(), 2) << shop.Screen(); });
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().BusinessDate, "240314");  // still open: nothing was cleared
}

TEST(ClosingCheck, ClosingTheOldDayFromTheWarningLeavesABlankDateForTheNextStart) {
  ClosingShop shop;
  shop.config().BusinessDate = "231231";
  shop.StoreConfig();
  // Enter leaves the warning, Y and P print the report, D and C clear the daily totals, and N
  // declines the print question when it returns.
  shop.Type("Enter", "Y", "P", "D", "C", "N");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().BusinessDate, "      ");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().BusinessDate, kTodayYymmdd);
}

}  // namespace
}  // namespace qm::closing::testing
