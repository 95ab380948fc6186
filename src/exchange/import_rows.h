// The first step of every import: the CSV file read one record at a time, its separator chosen by
// its header row, the header matched to the columns and every value of every row checked and
// turned into member text, before anything is looked up. Each sound row is handed on as it is
// read and then forgotten: what is kept is the header and the lists of faults, whatever the
// length of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/columns.h"

namespace qm::exchange {

// The most errors, and the most warnings, an import lists; the rest are counted.
inline constexpr size_t kMostListed = 200;

// Messages of one kind: the first kMostListed, and how many more there were.
struct Listed {
  std::vector<std::string> lines;
  size_t left_off = 0;
  void Add(std::string line);
  bool empty() const { return lines.empty(); }
  size_t size() const { return lines.size() + left_off; }
};

// Puts the messages of `first` before those of *list, keeping the count of those left off.
void PutFirst(const Listed& first, Listed* list);

// One row whose every value can be stored: each column the header names, with its member text.
struct CheckedRow {
  int line = 0;
  std::vector<std::pair<const Column*, std::string>> values;
  // The member text of the column of this kind, or nothing when the file has no such column.
  const std::string* Value(ValueKind kind) const;
};

struct CheckedFile {
  HeaderRow header;            // its `unknown` names shown as ShownFromFile shows them
  char separator = ',';        // what the header row was read as separated by
  char separator_found = ',';  // the separator the header row holds most of
  size_t sound_rows = 0;       // the rows without errors handed on (empty rows left out)
  Listed errors;               // "line N: ..." for every fault found
  Listed warnings;             // "line N: ..." for values stored with a remark
  // The line of the first sound row beyond RowLimits::most_rows (0: none); the file was read no
  // further, and the import says that the file has no room for it.
  int beyond_line = 0;
  bool Names(ValueKind kind) const;  // the header names a column of this kind
};

struct RowLimits {
  bool truncate = false;  // texts too long for their members are cut (a warning each)
  // More sound rows than this cannot all be stored (each names a record of its own, and the file
  // holds no more records): reading stops at the first row beyond.
  size_t most_rows = SIZE_MAX;
};

// What is done with each sound row, in file order; it is gone once this returns.
using EachRow = std::function<void(const CheckedRow& row)>;

// Reads the CSV, matches its first line to `columns` and checks every value of every other
// row (a row of empty values is left out), handing each sound row to `each`. The separator is the
// one of comma, semicolon and tab under which the first line names the most columns (a comma when
// none names any); with a semicolon or a tab an amount may have a decimal comma. A header that
// names a column twice stops there; a fault of the CSV itself comes after the faults of the rows
// before it.
CheckedFile CheckRows(std::istream& csv, std::span<const Column> columns, const RowLimits& limits,
                      const EachRow& each);

// CheckRows, but when the header names no column of the kinds that tell the records apart
// (`key_kinds`; `key` says which in the message: "the ISBN") no row is read: the one error is
// of line 1, naming the separator the first line seems to have when it is not a comma.
CheckedFile CheckRowsWithKey(std::istream& csv, std::span<const Column> columns,
                             std::initializer_list<ValueKind> key_kinds, const std::string& key,
                             const RowLimits& limits, const EachRow& each);

// A member's text as a report shows it: UTF-8, trailing blanks left out.
std::string ShownText(std::string_view member);

// "line N: " and the text.
std::string LineError(int line, const std::string& text);

}  // namespace qm::exchange
