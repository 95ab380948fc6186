// Reading the date and the time the clerk types on the F7 page.
#pragma once

#include <optional>
#include <string_view>

#include "platform/clock.h"

namespace qm::shell {

// The year of a two-digit year as POSIX strptime's %y takes it: 69..99 are 1969..1999 and
// 00..68 are 2000..2068.
int FullYear(int two_digits);

// `now` with its date replaced by a typed date of eight characters MM-DD-YY, either separator
// ("-" or "/") at either place; the time of day stays. Nothing when the text is not of that form
// (a misplaced separator, a missing digit) or not a real date (month 13, February 30).
std::optional<platform::DateTime> EnteredDate(std::string_view text, const platform::DateTime& now);

// `now` with its time of day replaced by a typed time: hours and minutes of one or two digits
// each, separated by a colon, with blanks allowed before and after ("9:30 "); seconds become 0
// and the date stays. Nothing when the text is not of that form or not a real time (25:00, 9:75).
std::optional<platform::DateTime> EnteredTime(std::string_view text, const platform::DateTime& now);

}  // namespace qm::shell
