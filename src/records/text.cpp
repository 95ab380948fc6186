// Fitting, upper-casing and right-aligning texts, rounding and the date texts.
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
    // The explicit range test doesn't depend on the locale, so bytes above 127 pass through
    // unchanged.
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
    // For width 5 this reaches 100000, so largest becomes 99999 and smallest -(99999 / 10) =
    // -9999. At width 1 smallest is 0, so a negative number is written as 0.
    for (size_t i = 0; i < width; ++i) largest *= 10;
    largest -= 1;
    const int64_t smallest = -(largest / 10);
    if (whole > largest) whole = largest;
    if (whole < smallest) whole = smallest;
  }
  return RightAlignText(std::to_string(whole), width);
}

std::string RightAlignText(std::string_view text, size_t width) {
  // The comparison comes first because the unsigned subtraction would wrap for a text longer than
  // the width.
  std::string aligned(width > text.size() ? width - text.size() : 0, ' ');
  aligned += text;
  return aligned;
}

double RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  if (std::isinf(x)) return x;
  const double below = std::floor(x);
  const double fraction = x - below;  // exact: below and x share their binary exponent range
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  // An exact half: -2.5 has below -3, which is odd, so the result is -2.
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

int64_t RoundToWhole(double x) {
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 2;
  const double rounded = RoundHalfEven(x);
  // Both limits are tested before the cast, since converting a double outside int64_t's range is
  // undefined.
  if (rounded >= static_cast<double>(kLimit)) return kLimit;
  if (rounded <= -static_cast<double>(kLimit)) return -kLimit;
  return static_cast<int64_t>(rounded);
}

std::string ShortDate(std::string_view mmddyyyy) {
  const std::string date = FitText(mmddyyyy, 10);
  return date.substr(0, 6) + date.substr(8, 2);
}

std::string YymmddText(std::string_view mmddyyyy) {
  const std::string date = FitText(mmddyyyy, 10);
  // "03-15-2024" gives "240315", which orders by date within one century.
  return date.substr(8, 2) + date.substr(0, 2) + date.substr(3, 2);
}

std::string_view SpanText(std::string_view text, Span span) {
  // substr throws when the offset lies past the end, so such a span yields an empty text.
  if (span.offset >= text.size()) return {};
  return text.substr(span.offset, span.width);
}

void PutSpan(std::string& text, Span span, std::string_view value) {
  if (text.size() < span.offset + span.width) text.resize(span.offset + span.width, ' ');
  // The fitted value is exactly as wide as the bytes it replaces, so later members keep their
  // offsets.
  text.replace(span.offset, span.width, FitText(value, span.width));
}

}  // namespace qm::records
