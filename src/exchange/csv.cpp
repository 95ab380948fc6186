// Reading and writing CSV texts (RFC 4180).
#include "exchange/csv.h"

namespace qm::exchange {

namespace {

// Turns CSV text into rows and fields, and fields back into CSV text. The reader makes one pass
// over the bytes with a small state machine: a finished field joins the current row, and a line
// end moves that row into the result. The writer quotes the fields whose bytes the reader would
// take for structure.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where the reader stands inside one field.
enum class FieldState { kStart, kUnquoted, kQuoted, kQuoteInQuoted, kAfterQuoted };

}  // namespace

CsvText ReadCsv(std::string_view text) {
  CsvText result;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(3);
  int line = 1;
  CsvRow row{line, {}};
  std::string field;
  FieldState state = FieldState::kStart;
  int quote_line = 0;  // where the quoted field being read began
  const auto end_field = [&] {
    row.fields.push_back(std::move(field));
    // A moved-from string has no specified content, so it is emptied before the next field.
    field.clear();
    state = FieldState::kStart;
  };
  // Reports the current value of `line`; the unfinished row is dropped.
  const auto fail = [&](const char* what) {
    result.error = "line " + std::to_string(line) + ": " + what;
    return result;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (state == FieldState::kQuoted) {
      if (c == '"') {
        state = FieldState::kQuoteInQuoted;
      } else {
        // Only LF counts here, so a CR LF inside quotes is one line.
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (state == FieldState::kQuoteInQuoted) {
      if (c == '"') {  // a doubled quote stands for one
        field += '"';
        state = FieldState::kQuoted;
        continue;
      }
      // The quote before this character closed the field; the character itself goes on to the
      // checks below.
      state = FieldState::kAfterQuoted;
    }
    if (c == ',') {
      end_field();
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_field();
      result.rows.push_back(std::move(row));
      row = CsvRow{++line, {}};
    } else if (state == FieldState::kAfterQuoted) {
      return fail("text after the closing quote of a field");
    } else if (c == '"') {
      if (state == FieldState::kUnquoted) return fail("a quote inside a field that is not quoted");
      state = FieldState::kQuoted;
      quote_line = line;
    } else {
      field += c;
      state = FieldState::kUnquoted;
    }
  }
  // Ending in kQuoteInQuoted is no error: the last quote closed the field.
  if (state == FieldState::kQuoted) {
    line = quote_line;
    return fail("the quoted field that begins here is not closed");
  }
  // A last line without its line end still counts.
  if (state != FieldState::kStart || !row.fields.empty()) {
    end_field();
    result.rows.push_back(std::move(row));
  }
  return result;
}

std::string CsvField(std::string_view field) {
  // For example, 5" disk is written as "5"" disk".
  const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quote) return std::string(field);
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += CsvField(fields[i]);
  }
  out += "\r\n";
  return out;
}

}  // namespace qm::exchange
