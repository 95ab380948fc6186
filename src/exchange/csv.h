// Comma-separated values as RFC 4180 has them: fields quoted with '"' when they hold a comma, a
// quote or a line break, a quote inside a quoted field doubled, records ended by CR LF (LF alone
// is read too). What spreadsheets write and read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::exchange {

// One record of a CSV text: its fields, and the line of the text it begins on (from 1), so that a
// message can name the line a spreadsheet shows.
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

struct CsvText {
  std::vector<CsvRow> rows;
  // Empty when the text was well formed; else what was wrong and on which line ("line 7: a
  // quoted field is not closed"). The rows before the fault are kept.
  std::string error;
};

// The rows of a CSV text. A byte-order mark at the start is skipped, an empty line is a row with
// one empty field, and a last line without its line end is a row like any other. A quote inside
// an unquoted field, or text after the closing quote of a field, is an error of its line, as is a
// quoted field that the text ends inside.
CsvText ReadCsv(std::string_view text);

// One field written for a CSV text: as it is, or quoted (and its quotes doubled) when it holds a
// comma, a quote, a CR or an LF, or begins or ends with a blank.
std::string CsvField(std::string_view field);

// A whole record: the fields joined by commas, ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace qm::exchange
