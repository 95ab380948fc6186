// The clock: today's date and time. The program keeps its own clock as an offset from the host's
// (setting it never touches the host clock); tests use a manual clock.
#pragma once

#include <cstdint>
#include <string>

namespace qm::platform {

struct DateTime {
  int year = 2000;  // four digits
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// True when the date is a real calendar date and the time a real time of day.
bool IsValidDateTime(const DateTime& when);
// "MM-DD-YYYY" and "HH:MM:SS", as the system shows them.
std::string DateText(const DateTime& when);
std::string TimeText(const DateTime& when);
// Seconds since 01-01-1970 00:00:00 of a valid date and time, counted on the calendar alone (no
// time zone), and back. They let a clock move on by seconds across days, months and years.
int64_t ToCivilSeconds(const DateTime& when);
DateTime FromCivilSeconds(int64_t seconds);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
  // Moves the program's clock to the given moment (seconds go on from there). False, and nothing
  // changes, when the moment is not a valid date and time.
  virtual bool Set(const DateTime& when) = 0;
  // The seconds from the host's clock to the program's, as Set chose them, and a distance given
  // back (kept from an earlier run). A clock without a host behind it has none.
  virtual int64_t OffsetSeconds() const { return 0; }
  virtual void SetOffsetSeconds(int64_t /*seconds*/) {}
};

}  // namespace qm::platform
