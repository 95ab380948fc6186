// The values of the CSV files: members of the records read out as plain text, decimals and
// ISO dates, and read back with every value checked before it is stored.
#include <cstdio>

#include "exchange/columns.h"
#include "exchange/cp437_text.h"
#include "exchange/export.h"
#include "exchange/sales_export.h"
#include "platform/clock.h"
#include "records/isbn.h"
#include "records/money.h"

namespace qm::exchange {

namespace {

using records::IsBlank;
using records::TextValue;

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return !text.empty();
}

// A two-digit year of the records as a whole year: 69 to 99 are the 1900s, the rest the 2000s.
int FullYear(int two_digits) { return two_digits >= 69 ? 1900 + two_digits : 2000 + two_digits; }

// A plain decimal: an optional minus sign, digits, and at most two decimals after a point.
bool IsPlainDecimal(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const size_t point = text.find('.');
  const std::string_view units = text.substr(0, point);
  const std::string_view cents = point == std::string_view::npos ? "" : text.substr(point + 1);
  if (!units.empty() && !AllDigits(units)) return false;
  if (!cents.empty() && (!AllDigits(cents) || cents.size() > 2)) return false;
  return !units.empty() || !cents.empty();
}

bool IsWhole(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return AllDigits(text);
}

// "YYYY-MM-DD" as the records' "MM-DD-YY", or nothing when it is no date of a year the records
// can hold (1969 to 2068).
std::optional<std::string> ShortDateOfIso(std::string_view iso) {
  if (!IsIsoDate(iso)) return std::nullopt;
  const int year = std::stoi(std::string(iso.substr(0, 4)));
  if (FullYear(year % 100) != year) return std::nullopt;
  return std::string(iso.substr(5, 2)) + "-" + std::string(iso.substr(8, 2)) + "-" +
         std::string(iso.substr(2, 2));
}

// "YYYY-MM-DD" of a record's "MM-DD-YY", or nothing when the member holds something else.
std::optional<std::string> IsoOfShortDate(std::string_view date) {
  if (date.size() != 8 || date[2] != '-' || date[5] != '-' || !AllDigits(date.substr(0, 2)) ||
      !AllDigits(date.substr(3, 2)) || !AllDigits(date.substr(6, 2))) {
    return std::nullopt;
  }
  const int year = FullYear(std::stoi(std::string(date.substr(6, 2))));
  std::string iso = std::to_string(year) + "-" + std::string(date.substr(0, 2)) + "-" +
                    std::string(date.substr(3, 2));
  // "13-45-20" has the digits but is no day: it is given as it stands.
  if (!IsIsoDate(iso)) return std::nullopt;
  return iso;
}

// The first characters by which a spreadsheet takes a cell for a formula.
bool BeginsFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// A text that needs the apostrophe: it begins a formula after any apostrophes it begins with.
bool NeedsApostrophe(std::string_view text) {
  const size_t first = text.find_first_not_of('\'');
  return first != std::string_view::npos && BeginsFormula(text.substr(first));
}

// A number as a spreadsheet writes it when it holds more digits than it shows: 9.78E+12.
bool IsRoundedNumber(std::string_view text) {
  const size_t e = text.find_first_of("Ee");
  if (e == std::string_view::npos || e == 0) return false;
  for (char c : text) {
    if (!IsDigit(c) && c != '.' && c != ',' && c != '+' && c != '-' && c != 'E' && c != 'e') {
      return false;
    }
  }
  return true;
}

size_t DigitCount(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += IsDigit(c) ? 1 : 0;
  return n;
}

// "13,95" as "13.95" where a comma stands for the point.
std::string WithDecimalPoint(std::string_view text, bool decimal_comma) {
  std::string out(text);
  if (decimal_comma && out.find('.') == std::string::npos && out.find(',') == out.rfind(',')) {
    const size_t comma = out.find(',');
    if (comma != std::string::npos) out[comma] = '.';
  }
  return out;
}

}  // namespace

std::string SpreadsheetText(std::string_view text) {
  return NeedsApostrophe(text) ? "'" + std::string(text) : std::string(text);
}

std::string_view TextOfCell(std::string_view cell) {
  if (!cell.empty() && cell.front() == '\'' && NeedsApostrophe(cell.substr(1))) {
    cell.remove_prefix(1);
  }
  return cell;
}

std::string Isbn13Text(std::string_view key) {
  const std::optional<std::string> thirteen = records::IsbnThirteen(key);
  return thirteen ? thirteen->substr(0, 3) + "-" + thirteen->substr(3) : std::string();
}

bool SameValue(const Column& column, std::string_view stored, std::string_view given) {
  switch (column.kind) {
    case ValueKind::kMoney:
    case ValueKind::kMoney8:
      return records::Cents(TextValue(stored)) == records::Cents(TextValue(given));
    case ValueKind::kWhole:
      return records::RoundToWhole(TextValue(stored)) == records::RoundToWhole(TextValue(given));
    default:
      return TrimEnd(stored) == TrimEnd(given);
  }
}

std::string PlainDecimal(int64_t cents) {
  const uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : cents;
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", cents < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100),
                static_cast<unsigned long long>(magnitude % 100));
  return text;
}

bool IsIsoDate(std::string_view iso) {
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-' || !AllDigits(iso.substr(0, 4)) ||
      !AllDigits(iso.substr(5, 2)) || !AllDigits(iso.substr(8, 2))) {
    return false;
  }
  platform::DateTime day;
  day.year = std::stoi(std::string(iso.substr(0, 4)));
  day.month = std::stoi(std::string(iso.substr(5, 2)));
  day.day = std::stoi(std::string(iso.substr(8, 2)));
  return platform::IsValidDateTime(day);
}

std::string ExportValue(const Column& column, std::string_view record) {
  const std::string_view member = TrimEnd(records::SpanText(record, column.span));
  if (IsBlank(member)) return {};
  switch (column.kind) {
    case ValueKind::kIsbn13:
      return Isbn13Text(records::SpanText(record, column.span));
    case ValueKind::kMoney:
    case ValueKind::kMoney8:
      return PlainDecimal(records::Cents(TextValue(member)));
    case ValueKind::kWhole:
      return std::to_string(records::RoundToWhole(TextValue(member)));
    case ValueKind::kDate:
      // A date the clerk typed in another form is given as it stands: nothing is lost.
      return IsoOfShortDate(member).value_or(SpreadsheetText(Utf8FromCp437(member)));
    case ValueKind::kText:
    case ValueKind::kName:
    case ValueKind::kIsbn:
      break;
  }
  return SpreadsheetText(Utf8FromCp437(member));
}

std::optional<std::string> ImportValue(const Column& column, std::string_view value,
                                       std::string* problem, const ValueRules& rules,
                                       std::string* note) {
  const bool amount = column.kind == ValueKind::kMoney || column.kind == ValueKind::kMoney8 ||
                      column.kind == ValueKind::kWhole;
  // Texts may come back in the form the export gave them against formulas; numbers never do.
  const std::string cell =
      amount ? WithDecimalPoint(value, rules.decimal_comma) : std::string(TextOfCell(value));
  std::optional<std::string> text = Cp437FromUtf8(cell, problem);
  if (!text) return std::nullopt;
  std::string_view trimmed = TrimEnd(*text);
  const std::string shown = "\"" + ShownFromFile(value) + "\"";
  const auto refuse = [&](const std::string& why) {
    *problem = why;
    return std::nullopt;
  };
  const auto remark = [&](const std::string& what) {
    if (note != nullptr) *note = what;
  };
  switch (column.kind) {
    case ValueKind::kIsbn13:
      if (IsRoundedNumber(trimmed)) {
        remark(shown + " is a number a spreadsheet has rounded, its digits lost; read past");
        return std::string();
      }
      if (!trimmed.empty() && DigitCount(trimmed) < 13) return refuse(shown + " is no ISBN-13");
      [[fallthrough]];
    case ValueKind::kIsbn: {
      if (trimmed.empty()) return std::string();
      if (trimmed.front() == ' ') return refuse("an ISBN must not begin with a blank");
      const records::IsbnEntry entry = records::ReadIsbnEntry(trimmed);
      if (entry.reading != records::IsbnReading::kKey) {
        std::string why = records::IsbnRefusal(entry.reading);
        while (!why.empty() && why.front() == ' ') why.erase(0, 1);
        return refuse(why);
      }
      return entry.key;
    }
    case ValueKind::kName:
      if (IsBlank(trimmed)) return refuse("it must not be empty");
      if (trimmed.front() == ' ') return refuse("it must not begin with a blank");
      break;
    case ValueKind::kMoney:
      if (!trimmed.empty() && !IsPlainDecimal(trimmed)) {
        return refuse(shown + " is not an amount such as 13.95");
      }
      break;
    case ValueKind::kMoney8: {
      if (trimmed.empty()) return std::string();
      if (!IsPlainDecimal(trimmed)) return refuse(shown + " is not an amount such as 13.95");
      const int64_t cents = records::Cents(TextValue(trimmed));
      if (!records::FitsMoney(cents, records::MoneyForm::kMoney8)) {
        return refuse("the amount is beyond what the total holds (-9999.99 to 99999.99)");
      }
      return records::Money8(cents);
    }
    case ValueKind::kWhole:
      if (!trimmed.empty() && !IsWhole(trimmed)) return refuse(shown + " is not a whole number");
      if (!trimmed.empty() && trimmed.front() == '-') {
        remark("a negative quantity, " + std::string(trimmed));
      }
      break;
    case ValueKind::kDate: {
      if (trimmed.empty()) return std::string();
      std::optional<std::string> date = ShortDateOfIso(trimmed);
      if (!date) return refuse(shown + " is not a date YYYY-MM-DD of the years 1969 to 2068");
      return date;
    }
    case ValueKind::kText:
      break;
  }
  if (trimmed.size() > column.span.width) {
    const bool text_kind = column.kind == ValueKind::kText || column.kind == ValueKind::kName;
    if (!rules.truncate || !text_kind) {
      return refuse("it is " + std::to_string(trimmed.size()) +
                    " characters long; the field holds " + std::to_string(column.span.width));
    }
    remark("cut to its " + std::to_string(column.span.width) + " characters, \"" +
           ShownFromFile(Utf8FromCp437(TrimEnd(trimmed.substr(0, column.span.width)))) + "\"");
    trimmed = TrimEnd(trimmed.substr(0, column.span.width));
  }
  return std::string(trimmed);
}

}  // namespace qm::exchange
