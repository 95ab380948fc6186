// The small text and number helpers every record and activity shares: fitting a text to a width,
// upper-casing, right-aligning, the value of a stored text, rounding, and the date texts the
// records hold. Amounts of money have their own helpers in records/money.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::records {

// ---- Texts ---------------------------------------------------------------------------------

// The text made exactly `width` bytes long: cut when longer, blank-filled on the right when
// shorter.
std::string FitText(std::string_view text, size_t width);

// The text with a to z turned into A to Z; every other byte (digits, punctuation, the code page
// 437 letters above 127) stays as it is.
std::string UpperCase(std::string_view text);

// True when the text holds nothing but blanks (an empty text included).
bool IsBlank(std::string_view text);

// The decimal form of `whole` (a minus sign directly before the digits when negative),
// right-aligned in `width` blanks. A number that needs more than `width` characters is held at
// the nearest number that fits (99999 or -9999 for a width of 5), so the text is never wider than
// its member; a width of 0 gives an empty text.
std::string RightAlign(int64_t whole, size_t width);

// The text right-aligned in `width` blanks; a text of `width` characters or more is kept whole.
std::string RightAlignText(std::string_view text, size_t width);

// ---- Numbers -------------------------------------------------------------------------------

// The numeric value of a stored text. Blanks, tabs and line feeds anywhere in the text are
// skipped; then an optional sign, digits with at most one decimal point, and an optional exponent
// (E or e, an optional sign, digits) are read up to the first byte that cannot continue the
// number. A zero byte ends the text. A text with no digits in it (empty, blank, zero bytes,
// garbage) is 0. A value too large for a double is plus or minus infinity; one too small is 0.
double TextValue(std::string_view text);

// x taken to the nearest whole number, a value exactly halfway going to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Independent of the floating-point rounding mode. NaN gives 0.
double RoundHalfEven(double x);

// RoundHalfEven(x) as an integer, held within plus or minus INT64_MAX / 2 so that it can be added
// to without overflow (NaN gives 0). For quantities: RightAlign(RoundToWhole(old - sold), 5).
int64_t RoundToWhole(double x);

// ---- Dates ---------------------------------------------------------------------------------

// "MM-DD-YY" from a system date "MM-DD-YYYY": its first six characters followed by its last two.
// A shorter text is blank-filled to 10 characters first.
std::string ShortDate(std::string_view mmddyyyy);

// "YYMMDD" from a system date "MM-DD-YYYY" (the year's last two digits, the month, the day), the
// form in which dates are compared (take its TextValue). A shorter text is blank-filled first.
std::string YymmddText(std::string_view mmddyyyy);

// ---- Members of a record text --------------------------------------------------------------

// Where a member lies in a record text: 0-based offset and width in bytes.
struct Span {
  size_t offset = 0;
  size_t width = 0;
};

// The bytes of the member; the part of the span past the end of `text` is left out.
std::string_view SpanText(std::string_view text, Span span);

// Writes `value`, fitted to the member's width (cut or blank-filled), into the member's bytes.
// A text too short to hold the member is first blank-filled to span.offset + span.width.
void PutSpan(std::string& text, Span span, std::string_view value);

}  // namespace qm::records
