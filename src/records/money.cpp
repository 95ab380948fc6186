// Rounding to cents, the money forms and the texts of amounts beyond them.
#include "records/money.h"

#include <cmath>

#include "records/text.h"

namespace qm::records {

namespace {

// Below the int64_t maximum of about 9.2e18, so a double held within it converts without overflow.
constexpr double kCentsLimit = 4.6e18;  // about 2^62

// Sign and units right-aligned in `units_width`, ".", two cent digits; cents already in range.
std::string FormatMoney(int64_t cents, size_t units_width) {
  const int64_t magnitude = cents < 0 ? -cents : cents;
  std::string units;
  // Under one dollar the units stay empty, with no leading zero: 5 cents ends in ".05" and -5
  // cents in "-.05".
  if (magnitude / 100 != 0) units = std::to_string(magnitude / 100);
  if (cents < 0) units.insert(0, "-");
  std::string text = RightAlignText(units, units_width);
  text += '.';
  text += static_cast<char>('0' + magnitude % 100 / 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

int64_t Clamp(int64_t cents, int64_t smallest, int64_t largest) {
  return cents < smallest ? smallest : cents > largest ? largest : cents;
}

// The decimal text of a count of tenths (decimals 1) or of whole units (decimals 0).
std::string DecimalText(int64_t count, int decimals) {
  const bool negative = count < 0;
  // Negated as unsigned, because the smallest int64_t has no positive counterpart.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(count) : count;
  std::string text = negative ? "-" : "";
  if (decimals == 0) return text + std::to_string(magnitude);
  return text + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

}  // namespace

int64_t Cents(double dollars) {
  const double cents = RoundHalfEven(dollars * 100);
  // NaN is false in both comparisons below and would reach the cast, which is undefined for it;
  // infinities are caught by the limits.
  if (std::isnan(cents)) return 0;
  if (cents > kCentsLimit) return static_cast<int64_t>(kCentsLimit);
  if (cents < -kCentsLimit) return -static_cast<int64_t>(kCentsLimit);
  return static_cast<int64_t>(cents);
}

// The blank form is 9 wide because MoneyText adds a blank to the 8 characters; its range in
// FitsMoney remains that of the 8-character form.
size_t MoneyWidth(MoneyForm form) { return form == MoneyForm::kMoney8 ? 8 : 9; }

bool FitsMoney(int64_t cents, MoneyForm form) {
  if (form == MoneyForm::kMoney9) return cents >= kMoney9MinCents && cents <= kMoney9MaxCents;
  return cents >= kMoney8MinCents && cents <= kMoney8MaxCents;
}

std::string Money8(int64_t cents) {
  // An amount out of range is shown as the nearest limit, without notice; AmountText is the way to
  // keep its size. Five places for sign and units, the point and two cent digits make 8.
  return FormatMoney(Clamp(cents, kMoney8MinCents, kMoney8MaxCents), 5);
}

std::string Money9(int64_t cents) {
  return FormatMoney(Clamp(cents, kMoney9MinCents, kMoney9MaxCents), 6);
}

std::string MoneyText(int64_t cents, MoneyForm form) {
  switch (form) {
    case MoneyForm::kMoney8:
      return Money8(cents);
    case MoneyForm::kMoney9:
      return Money9(cents);
    case MoneyForm::kMoney8Blank:
      return Money8(cents) + ' ';
  }
  return Money8(cents);
}

std::optional<std::string> AmountText(int64_t cents, size_t width) {
  const MoneyForm form = width >= 9 ? MoneyForm::kMoney9 : MoneyForm::kMoney8;
  if (FitsMoney(cents, form)) return MoneyText(cents, form);
  // Too large for two decimals: drop cents digits, rounding, before anything else.
  const auto dimes = static_cast<int64_t>(RoundHalfEven(static_cast<double>(cents) / 10));
  // In width 8, 12345678 cents is too long with two decimals and becomes "123456.8".
  if (std::string text = DecimalText(dimes, 1); text.size() <= width) {
    return RightAlignText(text, width);
  }
  // Rounded from the cents again, not from the dimes, so that no amount is rounded twice:
  // 123456746 cents gives 1234567, but going through 12345675 dimes would give 1234568.
  const auto units = static_cast<int64_t>(RoundHalfEven(static_cast<double>(cents) / 100));
  if (std::string text = DecimalText(units, 0); text.size() <= width) {
    return RightAlignText(text, width);
  }
  // Not even the whole units fit, so the caller gets no text rather than a cut-off number.
  return std::nullopt;
}

std::optional<std::string> ChangedAmount(std::string_view member, double dollars, size_t width) {
  // The sum is rounded to cents once, after the addition; an empty result means the new amount
  // does not fit the member.
  return AmountText(Cents(TextValue(member) + dollars), width);
}

}  // namespace qm::records
