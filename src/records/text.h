// The small text and number helpers every record and activity shares: fitting a text to a width,
// upper-casing, whole numbers right-aligned, the value of a stored text, rounding to cents and the
// two money forms, and the date texts the records hold.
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

// Cents of an amount in dollars: RoundHalfEven(dollars * 100), both in double precision, exactly
// as the totals are computed. Held within the 32-bit range (a value beyond it gives INT32_MAX or
// INT32_MIN; NaN gives 0).
int32_t ToCents(double dollars);

// ---- Money texts ---------------------------------------------------------------------------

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
inline constexpr int32_t kMoney8MinCents = -999'999;
inline constexpr int32_t kMoney8MaxCents = 9'999'999;
inline constexpr int32_t kMoney9MinCents = -9'999'999;
inline constexpr int32_t kMoney9MaxCents = 99'999'999;

// True when `cents` can be written in the form without being held at a limit.
bool FitsMoney(int32_t cents, MoneyForm form);

// The money text of `cents`: the sign and the whole units (|c| / 100, no leading zeros, nothing
// at all when 0, a minus sign directly before them when negative) right-aligned in 5 (Money8) or
// 6 (Money9) characters, then ".", then the two cent digits of |c|. For example 12345 gives
// "  123.45", 5 gives "     .05" and -50 gives "    -.50".
// Outside the form's range the amount is held at the nearest limit (a Money8 of 100,000.00 is
// written "99999.99"), so the text always keeps its width and reads back as a number; callers
// that must know can ask FitsMoney first.
std::string Money8(int32_t cents);
std::string Money9(int32_t cents);
std::string MoneyText(int32_t cents, MoneyForm form);

// A money member changed by an amount, the way every total is changed: new cents :=
// ToCents(TextValue(member) + dollars), then written back in the member's form (a blank member
// counts 0 and becomes a written amount even when `dollars` is 0). `dollars` is the value of the
// amount's text (TextValue), negative to take an amount off.
void AddToMoney(std::string& member, MoneyForm form, double dollars);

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
