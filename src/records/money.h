// Amounts of money: dollars rounded to cents, the two money forms the records write (Money8,
// Money9), and the text of an amount that has outgrown its form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm::records {

// Cents of an amount in dollars: RoundHalfEven(dollars * 100), both in double precision, exactly
// as the totals are computed. Held within plus or minus 4.6e18 (about 2^62) so that two amounts
// can be added without overflow; NaN gives 0.
int64_t Cents(double dollars);

// The forms a money member is written in.
enum class MoneyForm {
  kMoney8,       // 8 characters: units right-aligned in 5, ".", two cent digits
  kMoney9,       // 9 characters: units right-aligned in 6, ".", two cent digits
  kMoney8Blank,  // 9 characters: a Money8 text followed by one blank
};

// The number of characters of a form (8, 9, 9).
size_t MoneyWidth(MoneyForm form);

// The range of each form, in cents. A Money8 holds -9,999.99 to 99,999.99 and a Money9
// -99,999.99 to 999,999.99.
inline constexpr int64_t kMoney8MinCents = -999'999;
inline constexpr int64_t kMoney8MaxCents = 9'999'999;
inline constexpr int64_t kMoney9MinCents = -9'999'999;
inline constexpr int64_t kMoney9MaxCents = 99'999'999;

// True when `cents` can be written in the form without being held at a limit.
bool FitsMoney(int64_t cents, MoneyForm form);

// The money text of `cents`: the sign and the whole units (|c| / 100, no leading zeros, nothing
// at all when 0, a minus sign directly before them when negative) right-aligned in 5 (Money8) or
// 6 (Money9) characters, then ".", then the two cent digits of |c|. For example 12345 gives
// "  123.45", 5 gives "     .05" and -50 gives "    -.50".
// Outside the form's range the amount is held at the nearest limit (a Money8 of 100,000.00 is
// written "99999.99"), so the text always keeps its width and reads back as a number; callers
// that must know can ask FitsMoney first, or write AmountText instead.
std::string Money8(int64_t cents);
std::string Money9(int64_t cents);
std::string MoneyText(int64_t cents, MoneyForm form);

// The text of an amount of `cents` for a member of `width` characters (8 or 9): the money form
// of that width (Money8, Money9) while the amount fits it; beyond that the amount rounded to one
// decimal, and then to whole units, right-aligned, whichever fits first. Nothing when even the
// whole units need more than `width` characters, so that no member is ever written with a value
// other than its amount.
std::optional<std::string> AmountText(int64_t cents, size_t width);

// A money member of `width` characters changed by `dollars`, the way every total is changed:
// AmountText(Cents(TextValue(member) + dollars), width). A blank member counts 0 and becomes a
// written amount even when `dollars` is 0. Nothing when the result cannot be written.
std::optional<std::string> ChangedAmount(std::string_view member, double dollars, size_t width);

}  // namespace qm::records
