// TextValue: the numeric value of a stored text, read the way the records have always been read
// (blanks anywhere ignored, the number read up to the first byte that cannot continue it).
#include <charconv>
#include <limits>
#include <string>

#include "records/text.h"

namespace qm::records {

namespace {

bool Skipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double TextValue(std::string_view text) {
  // Gather the number without the skipped bytes: sign, mantissa digits and point, exponent.
  bool negative = false;
  bool seen_sign = false;
  bool seen_point = false;
  bool seen_digit = false;
  // Decimal exponent of the first significant digit, relative to the point: used only to tell an
  // overflow from an underflow when the value is out of a double's range.
  long magnitude = 0;
  bool significant = false;
  std::string mantissa;
  std::string exponent;
  enum class Stage { kMantissa, kExponentSign, kExponentDigits } stage = Stage::kMantissa;

  for (char c : text) {
    if (c == '\0') break;
    if (Skipped(c)) continue;
    if (stage == Stage::kMantissa) {
      if (!seen_sign && !seen_digit && !seen_point && (c == '+' || c == '-')) {
        seen_sign = true;
        negative = c == '-';
      } else if (Digit(c)) {
        seen_digit = true;
        mantissa += c;
        if (c != '0' && !significant) significant = true;
        if (significant && !seen_point) ++magnitude;
        if (!significant && seen_point) --magnitude;
      } else if (c == '.' && !seen_point) {
        seen_point = true;
        mantissa += c;
      } else if ((c == 'E' || c == 'e') && seen_digit) {
        stage = Stage::kExponentSign;
      } else {
        break;
      }
    } else if (stage == Stage::kExponentSign && (c == '+' || c == '-')) {
      exponent += c;
      stage = Stage::kExponentDigits;
    } else if (Digit(c)) {
      exponent += c;
      stage = Stage::kExponentDigits;
    } else {
      break;
    }
  }
  if (!seen_digit || !significant) return 0;

  // An exponent without digits ("1E", "1E-") counts as no exponent.
  const bool has_exponent_digits = !exponent.empty() && Digit(exponent.back());
  std::string number = mantissa;
  if (has_exponent_digits) number += 'e' + exponent;

  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Either too large or too small for a double: decide by the decimal exponent.
    long written = 0;
    bool written_negative = false;
    if (has_exponent_digits) {
      for (char c : exponent) {
        if (c == '-') written_negative = true;
        if (Digit(c) && written < 100'000'000) written = written * 10 + (c - '0');
      }
    }
    const long total = magnitude + (written_negative ? -written : written);
    value = total > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc()) {
    return 0;
  }
  return negative ? -value : value;
}

}  // namespace qm::records
