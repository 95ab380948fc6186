// Comma-separated values as RFC 4180 has them: fields quoted with '"' when they hold a comma, a
// quote or a line break, a quote inside a quoted field doubled, records ended by CR LF (LF alone
// is read too). What spreadsheets write and read; spreadsheets of many countries separate the
// fields by semicolons or tabs instead, which the reader takes too.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace qm::exchange {

// The most bytes one record may take in a file that is read: far more than any row of the
// shop's files needs, and little enough that a file of one endless line is refused in bounded
// memory.
inline constexpr size_t kMostRecordBytes = 1 << 20;

// One record of a CSV text: its fields, and the line of the text it begins on (from 1), so that a
// message can name the line a spreadsheet shows.
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

// Reads the records of a CSV text one at a time from a stream, holding no more than one record.
// A byte-order mark at the start is skipped, an empty line is a record with one empty field, and
// a last line without its line end is a record like any other. A quote inside an unquoted field,
// text after the closing quote of a field, a quoted field that the text ends inside and a record
// longer than `most_bytes` are faults of their line: reading stops there.
class CsvReader {
 public:
  explicit CsvReader(std::istream& in, size_t most_bytes = kMostRecordBytes);

  // The first line of the text as it stands, without its line end (at most `most_bytes` of it),
  // read ahead so that the caller can choose the separator before the first record is read.
  const std::string& FirstLine();
  // The byte between fields: ',' unless set (';' or '\t').
  void SetSeparator(char separator) { separator_ = separator; }

  // The next record into *row; false at the end of the text or at a fault (error() then says
  // what and on which line: "line 7: a quoted field is not closed").
  bool Next(CsvRow* row);
  const std::string& error() const { return error_; }

 private:
  int Get();  // the next byte (0-255), or -1 at the end
  int Peek();

  std::istream& in_;
  size_t most_bytes_;
  char separator_ = ',';
  std::string ahead_;  // bytes read ahead (the first line), taken before the stream's
  std::string first_line_;
  size_t ahead_at_ = 0;
  bool started_ = false;  // the byte-order mark has been looked for
  bool ended_ = false;
  int line_ = 1;
  std::string error_;
};

struct CsvText {
  std::vector<CsvRow> rows;
  // Empty when the text was well formed; else what was wrong and on which line. The rows before
  // the fault are kept.
  std::string error;
};

// Every record of a CSV text, as CsvReader reads them.
CsvText ReadCsv(std::string_view text, char separator = ',');

// One field written for a CSV text: as it is, or quoted (and its quotes doubled) when it holds a
// comma, a quote, a CR or an LF, or begins or ends with a blank.
std::string CsvField(std::string_view field);

// A whole record: the fields joined by commas, ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace qm::exchange
