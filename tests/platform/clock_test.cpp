// Calendar validity, the clock texts, the manual clock and the program clock's offset.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "doubles/manual_clock.h"
#include "platform/system_clock.h"

namespace qm::platform {
namespace {

TEST(ClockTest, ValidityOfDatesAndTimes) {
  struct Case {
    DateTime when;
    bool valid;
  };
  // February 29 exists in 2024 and in 2000, which is divisible by 400, but not in 2023 or in 1900,
  // a century year that is not. Years have exactly four digits, so 999 and 10000 are refused, and
  // a 60th second is refused too, which leaves no room for leap seconds.
  const Case cases[] = {
      {{1990, 12, 21, 9, 30, 0}, true},   {{2024, 2, 29, 0, 0, 0}, true},
      {{2023, 2, 29, 0, 0, 0}, false},    {{2000, 2, 29, 0, 0, 0}, true},
      {{1900, 2, 29, 0, 0, 0}, false},    {{2024, 13, 1, 0, 0, 0}, false},
      {{2024, 0, 1, 0, 0, 0}, false},     {{2024, 4, 31, 0, 0, 0}, false},
      {{2024, 12, 31, 23, 59, 59}, true}, {{2024, 1, 0, 0, 0, 0}, false},
      {{2024, 1, 1, 24, 0, 0}, false},    {{2024, 1, 1, 12, 75, 0}, false},
      {{2024, 1, 1, 12, 0, 60}, false},   {{2024, 1, 1, -1, 0, 0}, false},
      {{999, 1, 1, 0, 0, 0}, false},      {{10000, 1, 1, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidDateTime(c.when), c.valid) << DateText(c.when) << " " << TimeText(c.when);
  }
}

TEST(ClockTest, TextsAreZeroPadded) {
  DateTime when{2005, 3, 7, 8, 5, 9};
  EXPECT_EQ(DateText(when), "03-07-2005");
  EXPECT_EQ(TimeText(when), "08:05:09");
}

TEST(ClockTest, CivilSecondsRoundTripAcrossYears) {
  EXPECT_EQ(ToCivilSeconds({1970, 1, 1, 0, 0, 0}), 0);
  // March 1, 2000 is day 11017 after the epoch, 10957 + 31 + 29, and 11017 * 86400 + 1 gives this
  // number. It counts the leap day of 2000.
  EXPECT_EQ(ToCivilSeconds({2000, 3, 1, 0, 0, 1}), 951868801);
  // Two of these moments lie before 1970 and have negative counts; the first is -1. The way back
  // must round down to the earlier day, not towards zero.
  for (DateTime when : {DateTime{1969, 12, 31, 23, 59, 59}, DateTime{2024, 2, 29, 12, 0, 0},
                        DateTime{2068, 12, 31, 23, 59, 59}, DateTime{1900, 1, 1, 0, 0, 0}}) {
    DateTime back = FromCivilSeconds(ToCivilSeconds(when));
    EXPECT_EQ(DateText(back) + TimeText(back), DateText(when) + TimeText(when));
  }
}

TEST(ManualClockTest, SetRefusesAnInvalidMomentAndKeepsTheOldOne) {
  doubles::ManualClock clock({2024, 1, 31, 23, 59, 30});
  EXPECT_FALSE(clock.Set({2024, 2, 30, 10, 0, 0}));
  EXPECT_EQ(DateText(clock.Now()), "01-31-2024");
  // Only a successful Set is counted.
  EXPECT_EQ(clock.Sets(), 0);
  EXPECT_TRUE(clock.Set({2024, 2, 28, 23, 59, 59}));
  EXPECT_EQ(clock.Sets(), 1);
  clock.Advance(1);
  EXPECT_EQ(DateText(clock.Now()), "02-29-2024");
  EXPECT_EQ(TimeText(clock.Now()), "00:00:00");
  // A day and a second back from midnight on February 29 is the last second of February 27.
  clock.Advance(-86401);
  EXPECT_EQ(DateText(clock.Now()), "02-27-2024");
  EXPECT_EQ(TimeText(clock.Now()), "23:59:59");
}

TEST(SystemClockTest, SetMovesAnOffsetAndTimeGoesOnFromThere) {
  DateTime host{2024, 6, 1, 12, 0, 0};
  // The lambda holds host by reference, so assigning to it later moves the host's time under the
  // running clock.
  SystemClock clock([&host] { return host; });
  EXPECT_EQ(DateText(clock.Now()), "06-01-2024");
  // Set stores the distance from the host's time and leaves the host alone. Later readings add
  // that distance to whatever the host says.
  ASSERT_TRUE(clock.Set({1990, 12, 21, 9, 30, 0}));
  EXPECT_EQ(DateText(clock.Now()), "12-21-1990");
  EXPECT_EQ(TimeText(clock.Now()), "09:30:00");
  host = {2024, 6, 2, 12, 0, 5};  // a day and five seconds later on the host
  EXPECT_EQ(DateText(clock.Now()), "12-22-1990");
  EXPECT_EQ(TimeText(clock.Now()), "09:30:05");
}

TEST(SystemClockTest, InvalidMomentLeavesTheClockAlone) {
  DateTime host{2024, 6, 1, 12, 0, 0};
  SystemClock clock([&host] { return host; });
  // One moment has a bad date and the other a bad time. Either must be refused before the offset
  // changes.
  EXPECT_FALSE(clock.Set({2024, 13, 1, 0, 0, 0}));
  EXPECT_FALSE(clock.Set({2024, 1, 1, 12, 75, 0}));
  EXPECT_EQ(clock.OffsetSeconds(), 0);
}

TEST(SystemClockTest, HostTimeIsAValidMoment) {
  SystemClock clock;
  EXPECT_TRUE(IsValidDateTime(clock.Now()));
}

}  // namespace
}  // namespace qm::platform
