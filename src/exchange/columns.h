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

// The CSV value of a member of a record text (UTF-8).
std::string ExportValue(const Column& column, std::string_view record);

// The member text of a CSV value (code page 437, not yet fitted to the member's width; for kIsbn
// and kIsbn13 the 10-character key, empty for an empty value). Nothing when the value cannot be
// stored: *problem then says why in plain words (a character the code page lacks, a value
// longer than its member, a number or date that is none).
std::optional<std::string> ImportValue(const Column& column, std::string_view value,
                                       std::string* problem);

}  // namespace qm::exchange
