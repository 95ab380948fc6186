// Parsing of the typed date and time.
#include "shell/date_time_entry.h"

namespace qm::shell {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDateSeparator(char c) { return c == '-' || c == '/'; }

// The number of the digits text[from, from + n); the caller has checked they are digits.
int DigitsValue(std::string_view text, size_t from, size_t n) {
  // Works from the left: "47" gives 4, then 4 * 10 + 7 = 47. Leading zeros add nothing, so "07" is
  // 7.
  int value = 0;
  for (size_t i = from; i < from + n; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// Reads one or two digits at text[*at]; nothing when there is no digit there.
std::optional<int> OneOrTwoDigits(std::string_view text, size_t* at) {
  // The count stops at two digits. In "123" the 3 stays unread at the new position, where the
  // caller's next test refuses it.
  size_t n = 0;
  while (*at + n < text.size() && n < 2 && IsDigit(text[*at + n])) ++n;
  // The position has not moved when nothing is returned.
  if (n == 0) return std::nullopt;
  const int value = DigitsValue(text, *at, n);
  *at += n;
  return value;
}

}  // namespace

// Expects 0 to 99, which is all that two checked digits can give.
int FullYear(int two_digits) { return two_digits >= 69 ? 1900 + two_digits : 2000 + two_digits; }

std::optional<platform::DateTime> EnteredDate(std::string_view text,
                                              const platform::DateTime& now) {
  // The length comes first: the fixed positions read below, up to index 7, all lie inside a text
  // of eight characters.
  if (text.size() != 8) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool separator_place = i == 2 || i == 5;
    if (separator_place ? !IsDateSeparator(text[i]) : !IsDigit(text[i])) return std::nullopt;
  }
  platform::DateTime when = now;
  when.month = DigitsValue(text, 0, 2);
  when.day = DigitsValue(text, 3, 2);
  when.year = FullYear(DigitsValue(text, 6, 2));
  // Tested only when month, day and year are all in place, because February 29 depends on the
  // year: 02-29-24 is a real date, 02-29-23 is not.
  if (!platform::IsValidDateTime(when)) return std::nullopt;
  return when;
}

std::optional<platform::DateTime> EnteredTime(std::string_view text,
                                              const platform::DateTime& now) {
  size_t first = 0;
  size_t end = text.size();
  while (first < end && text[first] == ' ') ++first;
  while (end > first && text[end - 1] == ' ') --end;
  // A text of blanks only leaves first equal to end, so core is empty and the missing hour refuses
  // it.
  const std::string_view core = text.substr(first, end - first);

  size_t at = 0;
  const std::optional<int> hour = OneOrTwoDigits(core, &at);
  // The size test must stand before core[at]: for "9" the position is already at the end of the
  // text.
  if (!hour || at >= core.size() || core[at] != ':') return std::nullopt;
  ++at;
  const std::optional<int> minute = OneOrTwoDigits(core, &at);
  // Whatever is left after the minutes refuses the entry: "9:305" reads 30 and stops before the 5.
  if (!minute || at != core.size()) return std::nullopt;

  platform::DateTime when = now;
  when.hour = *hour;
  when.minute = *minute;
  when.second = 0;
  if (!platform::IsValidDateTime(when)) return std::nullopt;
  return when;
}

}  // namespace qm::shell
