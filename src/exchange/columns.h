// The columns of the shop's CSV files: for each member of the inventory and customer records the
// header export writes, the spellings import accepts, and how its value reads and writes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/text.h"

namespace qm::exchange {

// How a member's text and a CSV value turn into each other.
enum class ValueKind {
  kText,    // the text itself (UTF-8 in the file, code page 437 in the record)
  kName,    // text that must not be empty nor begin with a blank (a title, a customer's name)
  kIsbn,    // the item's key; import reads it as the ISBN prompt does
  kIsbn13,  // the ISBN-13 of the key (empty for the shop's own codes); import reads it as kIsbn
  kMoney,   // a money member as typed: a plain decimal such as 13.95
  kMoney8,  // a Money8 total: a plain decimal, written back in the Money8 form
  kWhole,   // a whole number
  kDate,    // MM-DD-YY in the record, YYYY-MM-DD in the file
};

struct Column {
  std::string_view header;    // what export writes
  std::string_view spelling;  // what import accepts, as HeaderSpelling leaves it, '|' between
  ValueKind kind;
  records::Span span;  // the member in the record text
};

// The inventory's columns (the item's key first, then its ISBN-13 and every member but the name
// suffix) and the customers' (every member but the name suffix), in the order export writes them.
std::span<const Column> InventoryColumns();
std::span<const Column> CustomerColumns();

// A header as its spellings are compared: letters in lower case, blanks, underscores, hyphens,
// dots and slashes left out ("Qty On_Hand" and "qtyonhand" are one spelling).
std::string HeaderSpelling(std::string_view header);

// The columns a header row names: for each field of the row its column, or nullptr when the
// header is none of them (its name then in `unknown`). `error` tells a column named twice.
struct HeaderRow {
  std::vector<const Column*> columns;
  std::vector<std::string> unknown;
  std::string error;
};
HeaderRow ReadHeader(const std::vector<std::string>& fields, std::span<const Column> known);

// The CSV value of a member of a record text (UTF-8). Texts are written as SpreadsheetText, the
// ISBN-13 as Isbn13Text, amounts and numbers as plain decimals.
std::string ExportValue(const Column& column, std::string_view record);

// A text cell that a spreadsheet shows as text: a text that begins with =, +, -, @, a tab or a
// carriage return would be taken for a formula, and gets an apostrophe before it (as it does
// when it begins with apostrophes followed by one of those, so that the way back is exact).
// TextOfCell takes that apostrophe off again; any other cell stands as it is.
std::string SpreadsheetText(std::string_view text);
std::string_view TextOfCell(std::string_view cell);

// The ISBN-13 of an item's key as the export writes it: "978-" or "979-" and the ten digits
// after, which no spreadsheet reads as a number (so it keeps every digit) and which reads back as
// the ISBN-13. Empty unless the key is an ISBN-10 with its right check character or a 979 key.
std::string Isbn13Text(std::string_view key);

// How the values of a file are read beyond their columns' kinds.
struct ValueRules {
  bool decimal_comma = false;  // an amount may have a comma for its point (13,95)
  bool truncate = false;       // a text longer than its member is cut to it, with a note
};

// The member text of a CSV value (code page 437, not yet fitted to the member's width; for kIsbn
// and kIsbn13 the 10-character key, empty for an empty value). Nothing when the value cannot be
// stored: *problem then says why in plain words (a character the code page lacks, a value
// longer than its member, a number or date that is none). *note, when given, gets a remark on a
// value that is stored all the same: a text cut to its member, a negative quantity, an ISBN-13
// that a spreadsheet has turned into a rounded number (read past: the value is then empty).
std::optional<std::string> ImportValue(const Column& column, std::string_view value,
                                       std::string* problem, const ValueRules& rules = {},
                                       std::string* note = nullptr);

// True when two member texts of the column hold the same value: amounts to the cent, whole
// numbers as the export rounds them, other texts without their trailing blanks. A file that
// gives a member its value again leaves the stored text as it is.
bool SameValue(const Column& column, std::string_view stored, std::string_view given);

}  // namespace qm::exchange
