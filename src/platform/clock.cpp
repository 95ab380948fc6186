// Calendar rules of the clock: validity, the texts shown, and seconds on the calendar.
#include "platform/clock.h"

#include <cstdio>

namespace qm::platform {
namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table; IsValidDateTime checks it first.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 01-01-1970 of a proleptic Gregorian date (the well-known era arithmetic).
int64_t DaysFromCivil(int64_t year, int month, int day) {
  // Years are counted from March here, so January and February belong to the year before and a
  // leap day comes last.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: for May, m = 2
  // gives 61, which is 31 + 30.
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era of 400 years has 146097 days, and 719468 is the day count of 01-01-1970 from 03-01 of
  // year 0.
  return era * 146097 + day_of_era - 719468;
}

void CivilFromDays(int64_t days, int* year, int* month, int* day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t day_of_era = days - era * 146097;
  // Takes out the leap days gathered so far, so that dividing by 365 does not run into the next
  // year early.
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t month_index = (5 * day_of_year + 2) / 153;
  *day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
  *month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
  *year = static_cast<int>(year_of_era + era * 400 + (*month <= 2));
}

}  // namespace

bool IsValidDateTime(const DateTime& when) {
  if (when.year < 1000 || when.year > 9999) return false;
  if (when.month < 1 || when.month > 12) return false;
  if (when.day < 1 || when.day > DaysInMonth(when.year, when.month)) return false;
  return when.hour >= 0 && when.hour <= 23 && when.minute >= 0 && when.minute <= 59 &&
         when.second >= 0 && when.second <= 59;
}

std::string DateText(const DateTime& when) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", when.month, when.day, when.year);
  return text;
}

std::string TimeText(const DateTime& when) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.hour, when.minute, when.second);
  return text;
}

int64_t ToCivilSeconds(const DateTime& when) {
  return DaysFromCivil(when.year, when.month, when.day) * 86400 + when.hour * 3600 +
         when.minute * 60 + when.second;
}

DateTime FromCivilSeconds(int64_t seconds) {
  // Rounds down before 1970 as well, keeping `rest` within 0 to 86399: -1 gives day -1 and 86399,
  // which is 12-31-1969 23:59:59.
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - days * 86400;
  DateTime when;
  CivilFromDays(days, &when.year, &when.month, &when.day);
  when.hour = static_cast<int>(rest / 3600);
  when.minute = static_cast<int>(rest / 60 % 60);
  when.second = static_cast<int>(rest % 60);
  return when;
}

}  // namespace qm::platform
