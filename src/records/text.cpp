// Fitting, upper-casing and right-aligning texts, rounding, the money forms and the date texts.
#include "records/text.h"

#include <cmath>
#include <limits>

namespace qm::records {

std::string FitText(std::string_view text, size_t width) {
  std::string fitted(text.substr(0, width));
  fitted.resize(width, ' ');
  return fitted;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string RightAlign(int64_t whole, size_t width) {
  if (width == 0) return {};
  // The widest numbers that fit: width nines, and a minus sign before width - 1 nines. Widths of
  // 19 and more hold every int64_t.
  if (width < 19) {
    int64_t largest = 1;
    for (size_t i = 0; i < width; ++i) largest *= 10;
    largest -= 1;
    const int64_t smallest = -(largest / 10);
    if (whole > largest) whole = largest;
    if (whole < smallest) whole = smallest;
  }
  const std::string digits = std::to_string(whole);
  return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
}

double RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  if (std::isinf(x)) return x;
  const double below = std::floor(x);
  const double fraction = x - below;  // exact: below and x share their binary exponent range
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

int64_t RoundToWhole(double x) {
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 2;
  const double rounded = RoundHalfEven(x);
  if (rounded >= static_cast<double>(kLimit)) return kLimit;
  if (rounded <= -static_cast<double>(kLimit)) return -kLimit;
  return static_cast<int64_t>(rounded);
}

int32_t ToCents(double dollars) {
  const double cents = RoundHalfEven(dollars * 100.0);
  if (cents >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (cents <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(cents);
}

size_t MoneyWidth(MoneyForm form) { return form == MoneyForm::kMoney8 ? 8 : 9; }

bool FitsMoney(int32_t cents, MoneyForm form) {
  if (form == MoneyForm::kMoney9) return cents >= kMoney9MinCents && cents <= kMoney9MaxCents;
  return cents >= kMoney8MinCents && cents <= kMoney8MaxCents;
}

namespace {

// Sign and units right-aligned in `units_width`, ".", two cent digits; cents already in range.
std::string FormatMoney(int32_t cents, size_t units_width) {
  const int64_t magnitude = cents < 0 ? -static_cast<int64_t>(cents) : cents;
  std::string units;
  if (magnitude / 100 != 0) units = std::to_string(magnitude / 100);
  if (cents < 0) units.insert(0, "-");
  std::string text(units_width - units.size(), ' ');
  text += units;
  text += '.';
  text += static_cast<char>('0' + magnitude % 100 / 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

int32_t Clamp(int32_t cents, int32_t smallest, int32_t largest) {
  return cents < smallest ? smallest : cents > largest ? largest : cents;
}

}  // namespace

std::string Money8(int32_t cents) {
  return FormatMoney(Clamp(cents, kMoney8MinCents, kMoney8MaxCents), 5);
}

std::string Money9(int32_t cents) {
  return FormatMoney(Clamp(cents, kMoney9MinCents, kMoney9MaxCents), 6);
}

std::string MoneyText(int32_t cents, MoneyForm form) {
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

void AddToMoney(std::string& member, MoneyForm form, double dollars) {
  member = MoneyText(ToCents(TextValue(member) + dollars), form);
}

std::string ShortDate(std::string_view mmddyyyy) {
  const std::string date = FitText(mmddyyyy, 10);
  return date.substr(0, 6) + date.substr(8, 2);
}

std::string YymmddText(std::string_view mmddyyyy) {
  const std::string date = FitText(mmddyyyy, 10);
  return date.substr(8, 2) + date.substr(0, 2) + date.substr(3, 2);
}

std::string_view SpanText(std::string_view text, Span span) {
  if (span.offset >= text.size()) return {};
  return text.substr(span.offset, span.width);
}

void PutSpan(std::string& text, Span span, std::string_view value) {
  if (text.size() < span.offset + span.width) text.resize(span.offset + span.width, ' ');
  text.replace(span.offset, span.width, FitText(value, span.width));
}

}  // namespace qm::records
