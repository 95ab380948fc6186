// The F7 activity and the reading of the typed date and time.
#include "shell/change_date_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/keys.h"
#include "shell/date_time_entry.h"
#include "shell/program.h"
#include "shop.h"

namespace qm::shell {
namespace {

using harness::Shop;
using platform::DateTime;

// Supplies what is not typed: EnteredDate keeps its hour and minute, EnteredTime keeps its date.
const DateTime kNow{2024, 3, 15, 10, 30, 0};

// The century turns between 68 and 69: 0 to 68 become 2000 to 2068, and 69 to 99 become 1969 to
// 1999. The cases 68 and 69 hold the two sides of that edge.
TEST(FullYear, TwoDigitYearsAsPosixTakesThem) {
  struct Case {
    int yy;
    int year;
  };
  for (const Case& c : {Case{0, 2000}, Case{24, 2024}, Case{68, 2068}, Case{69, 1969},
                        Case{90, 1990}, Case{99, 1999}}) {
    EXPECT_EQ(FullYear(c.yy), c.year) << c.yy;
  }
}

// The form is strict: two digits, a separator, two digits, a separator, two digits. A text of that
// form must also name a day of the calendar, so 02/29/24 passes in a leap year and 02/29/23 does
// not.
TEST(EnteredDate, RealDatesOfTheFormMmDdYy) {
  struct Case {
    const char* text;
    std::optional<DateTime> when;
  };
  const Case cases[] = {
      {"12/21/90", DateTime{1990, 12, 21, 10, 30, 0}},
      {"12-21-90", DateTime{1990, 12, 21, 10, 30, 0}},
      {"01-02-24", DateTime{2024, 1, 2, 10, 30, 0}},
      {"02/29/24", DateTime{2024, 2, 29, 10, 30, 0}},
      {"12-31/68", DateTime{2068, 12, 31, 10, 30, 0}},  // either separator at either place
      {"02/29/23", std::nullopt},                       // no such day
      {"13-01-24", std::nullopt},                       // month 13
      {"00-10-24", std::nullopt},
      {"04-31-24", std::nullopt},
      {"1-2-2024", std::nullopt},  // separators misplaced
      {"12--1-24", std::nullopt},
      {"121-2-24", std::nullopt},
      {"12/21/9", std::nullopt},
      {"--------", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = EnteredDate(c.text, kNow);
    // Has to be an ASSERT: it ends the test on a mismatch, so c.when is never dereferenced below
    // while it is empty.
    ASSERT_EQ(got.has_value(), c.when.has_value());
    if (got) {
      EXPECT_EQ(got->year, c.when->year);
      EXPECT_EQ(got->month, c.when->month);
      EXPECT_EQ(got->day, c.when->day);
      EXPECT_EQ(got->hour, 10);
      EXPECT_EQ(got->minute, 30);
    }
  }
}

// The texts are five characters long, as the field hands them over, so a short time is padded with
// a blank before or after it. A blank between digits is refused ("9:3 0"), and a single minute
// digit counts as units: "12:5 " is 12:05, not 12:50.
TEST(EnteredTime, HoursAndMinutesSeparatedByAColon) {
  struct Case {
    const char* text;
    int hour;  // -1: refused
    int minute;
  };
  const Case cases[] = {
      {"9:30 ", 9, 30}, {"09:30", 9, 30}, {" 9:30", 9, 30}, {"23:59", 23, 59}, {"0:00 ", 0, 0},
      {"12:5 ", 12, 5}, {"24:00", -1, 0}, {"9:75 ", -1, 0}, {"930  ", -1, 0},  {"9:3 0", -1, 0},
      {":30  ", -1, 0}, {"9:   ", -1, 0}, {"9::30", -1, 0}, {"123:4", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = EnteredTime(c.text, kNow);
    ASSERT_EQ(got.has_value(), c.hour >= 0);
    if (got) {
      EXPECT_EQ(got->hour, c.hour);
      EXPECT_EQ(got->minute, c.minute);
      EXPECT_EQ(got->second, 0);
      EXPECT_EQ(got->day, 15);
    }
  }
}

// Runs the F7 activity once over the typed keys.
struct DateTimePage : ::testing::Test {
  Shop shop;
  void Run() {
    shop.RunActivity([](Program& program) {
      // Set by hand as the main loop would have left it. Tests that expect the page to come back
      // rely on F7 still being pending when the activity returns.
      program.PendingKey = platform::key::kF7;
      ChangeDateTime(program);
    });
  }
  DateTime Now() { return shop.clock().Now(); }
  platform::Key Pending() { return shop.program().PendingKey; }
};

// No key is typed, so the run ends at the first read and leaves the page as drawn, with the cursor
// at the start of the date field.
TEST_F(DateTimePage, ShowsBothLabelsOnTheGeneralPage) {
  Run();
  EXPECT_EQ(shop.ScreenNumber(), 5);
  EXPECT_EQ(shop.Field(18), "Enter DATE MM-DD-YY >");
  EXPECT_EQ(shop.Field(20), "Enter TIME HH:MM >");
  EXPECT_EQ(shop.Field(19), std::string(8, ' '));
  EXPECT_EQ(shop.CursorRow(), 22);
  EXPECT_EQ(shop.CursorColumn(), 33);
}

TEST_F(DateTimePage, DateAndTimeSetTheClockAndTheRegisterComesNext) {
  shop.Type("12/21/90", "Enter", "9:30 ", "Enter");
  Run();
  EXPECT_EQ(Now().year, 1990);
  EXPECT_EQ(Now().month, 12);
  EXPECT_EQ(Now().day, 21);
  EXPECT_EQ(Now().hour, 9);
  EXPECT_EQ(Now().minute, 30);
  EXPECT_EQ(Pending(), platform::key::F(5));
  EXPECT_EQ(shop.Bells(), 0);
}

// Returning with F7 still pending is how the page comes back: the main loop enters the same
// activity again.
TEST_F(DateTimePage, BlankDateAndTimeChangeNothingAndThePageComesBack) {
  shop.Type("Enter", "Enter");
  Run();
  EXPECT_EQ(shop.clock().Sets(), 0);
  EXPECT_EQ(Pending(), platform::key::F(7));
  EXPECT_EQ(shop.KeysLeft(), 0u);
}

TEST_F(DateTimePage, BlankTimeReturnsAndTheMainLoopShowsThePageAgain) {
  // A shop of its own, run through the whole main loop, because the fixture's Run enters the
  // activity only once.
  Shop whole;
  whole.Type("F7", "Enter", "Enter").Then([&] {
    EXPECT_EQ(whole.Field(18), "Enter DATE MM-DD-YY >");
  });
  whole.Type("F1");
  whole.Run();
  EXPECT_EQ(whole.program().PendingKey, platform::key::F(1));
}

TEST_F(DateTimePage, WrongCharactersBeepAndStartThePageOver) {
  for (const char* date : {"12-21-9 ", "12.21.90", "ab-cd-ef"}) {
    SCOPED_TRACE(date);
    Shop page;
    // The steps in Then run after the keys typed before them have been taken, so they see the page
    // as it was redrawn after the beep.
    page.Type(date, "Enter").Then([&] {
      EXPECT_EQ(page.Bells(), 1);
      EXPECT_EQ(page.Field(19), std::string(8, ' '));  // both fields empty again
      EXPECT_EQ(page.CursorColumn(), 33);
    });
    page.RunActivity(ChangeDateTime);
    EXPECT_EQ(page.clock().Sets(), 0);
  }
}

// Each refusal adds one beep and starts the page over, so the count climbs 1, 2, 3 before the
// fourth date is taken.
TEST_F(DateTimePage, DatesThatAreNotRealBeepAndStartOver) {
  shop.Type("13-01-24", "Enter").Then([&] { EXPECT_EQ(shop.Bells(), 1); });
  shop.Type("1-2-2024", "Enter").Then([&] { EXPECT_EQ(shop.Bells(), 2); });
  shop.Type("02/30/24", "Enter").Then([&] { EXPECT_EQ(shop.Bells(), 3); });
  shop.Type("03-01-24", "Enter", "10:00", "Enter");
  Run();
  EXPECT_EQ(shop.clock().Sets(), 2);  // the date, then the time
  EXPECT_EQ(Now().month, 3);
  EXPECT_EQ(Now().day, 1);
  EXPECT_EQ(Now().hour, 10);
}

TEST_F(DateTimePage, TwoDigitYearsDoNotGoBackACentury) {
  // The second Enter leaves the time blank, so the date alone sets the clock.
  shop.Type("01/02/24", "Enter", "Enter");
  Run();
  EXPECT_EQ(Now().year, 2024);
}

TEST_F(DateTimePage, WrongTimeCharactersOrImpossibleTimesBeepAndStartOver) {
  for (const char* time : {"9.30 ", "9:30a", "25:00", "9:75 ", "9 30 "}) {
    SCOPED_TRACE(time);
    Shop page;
    // The first Enter leaves the date blank. A refused time leads back to the date field, not to
    // the time field, and since no date was given the clock has not been set at all.
    page.Type("Enter", time, "Enter").Then([&] {
      EXPECT_EQ(page.Bells(), 1);
      EXPECT_EQ(page.Field(21), std::string(5, ' '));
      EXPECT_EQ(page.CursorColumn(), 33);  // back in the date field
    });
    page.RunActivity(ChangeDateTime);
    EXPECT_EQ(page.clock().Sets(), 0);
  }
}

TEST_F(DateTimePage, FunctionKeyEndingABlankDateChoosesTheNextActivity) {
  shop.Type("F2");
  Run();
  EXPECT_EQ(Pending(), platform::key::F(2));
  EXPECT_EQ(shop.clock().Sets(), 0);
}

// With a date typed, F2 only ends the field: the date is taken, the time is asked, and F5 is
// pending at the end instead of F2. Compare the blank date above, where F2 chooses the next
// activity.
TEST_F(DateTimePage, FunctionKeyAfterAValidDateIsForgottenAndTheTimeIsAsked) {
  shop.Type("06-15-24", "F2").Then([&] {
    EXPECT_EQ(shop.CursorRow(), 22);
    EXPECT_EQ(shop.CursorColumn(), 64);  // the time field
  });
  shop.Type("8:05 ", "Enter");
  Run();
  EXPECT_EQ(Pending(), platform::key::F(5));
  EXPECT_EQ(Now().month, 6);
  EXPECT_EQ(Now().hour, 8);
  EXPECT_EQ(Now().minute, 5);
}

// On a blank date these keys act like Enter and move on to the time at column 64; only function
// keys leave the page from there.
TEST_F(DateTimePage, OtherEndingKeysOfTheDateLeadToTheTime) {
  for (const char* key : {"Tab", "Esc", "Up", "PgDn"}) {
    SCOPED_TRACE(key);
    Shop page;
    page.Type(key).Then([&] { EXPECT_EQ(page.CursorColumn(), 64); });
    page.RunActivity(ChangeDateTime);
  }
}

TEST_F(DateTimePage, HelpInTheDateFieldShowsHelpThenThePageStartsOver) {
  shop.Type("Alt-H").Then([&] { EXPECT_EQ(shop.ScreenNumber(), 1); });
  shop.Type("Enter").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(shop.CursorColumn(), 33);
  });
  Run();
  // The help screen and the key that closes it leave the pending key alone.
  EXPECT_EQ(Pending(), platform::key::F(7));
}

// Esc moves on to the time here, and Enter then leaves that blank. F7 must still be pending, not
// the quit request that the key classifier makes of Esc.
TEST_F(DateTimePage, EscInTheDateFieldDoesNotQuit) {
  shop.Type("Esc", "Enter");
  Run();
  EXPECT_EQ(Pending(), platform::key::F(7));
}

}  // namespace
}  // namespace qm::shell
