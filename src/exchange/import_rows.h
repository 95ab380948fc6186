// The first step of every import: the CSV text read, its header matched to the columns and
// every value of every row checked and turned into member text, before anything is looked up.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/columns.h"

namespace qm::exchange {

// One row whose every value can be stored: each column the header names, with its member text.
struct CheckedRow {
  int line = 0;
  std::vector<std::pair<const Column*, std::string>> values;
  // The member text of the column of this kind, or nothing when the file has no such column.
  const std::string* Value(ValueKind kind) const;
};

struct CheckedFile {
  HeaderRow header;
  std::vector<CheckedRow> rows;      // the rows without errors (empty rows left out)
  std::vector<std::string> errors;   // "line N: ..." for every fault found
  bool Names(ValueKind kind) const;  // the header names a column of this kind
};

// Reads the CSV text, matches its first line to `columns` and checks every value of every other
// row (a row of empty values is left out). A header that names a column twice stops there; a
// fault of the CSV itself comes after the faults of the rows before it.
CheckedFile CheckRows(std::string_view csv, std::span<const Column> columns);

// CheckRows, and an error of line 1 when the header names no column of the kinds that tell the
// records apart (`key_kinds`; `key` says which in the message: "the ISBN").
CheckedFile CheckRowsWithKey(std::string_view csv, std::span<const Column> columns,
                             std::initializer_list<ValueKind> key_kinds, const std::string& key);

// A member's text as a report shows it: UTF-8, trailing blanks left out.
std::string ShownText(std::string_view member);

// "line N: " and the text.
std::string LineError(int line, const std::string& text);

}  // namespace qm::exchange
