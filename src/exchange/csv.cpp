// Reading and writing CSV texts (RFC 4180, with the separator of the file).
#include "exchange/csv.h"

#include <sstream>

namespace qm::exchange {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where the reader stands inside one field.
enum class FieldState { kStart, kUnquoted, kQuoted, kQuoteInQuoted, kAfterQuoted };

}  // namespace

CsvReader::CsvReader(std::istream& in, size_t most_bytes) : in_(in), most_bytes_(most_bytes) {}

// The line is taken from the stream into ahead_, which Get and Peek use up before they go back to
// the stream, so the first record is still read whole. It works once: a second call, or one after
// Next, gives an empty text.
const std::string& CsvReader::FirstLine() {
  static const std::string kNone;
  if (started_) return kNone;  // only before the first record
  started_ = true;
  std::streambuf* buffer = in_.rdbuf();
  // The mark and the line, with its LF: at most the record's bound and the mark.
  while (buffer != nullptr && ahead_.size() < most_bytes_ + kByteOrderMark.size() + 1) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) break;
    ahead_ += static_cast<char>(c);
    if (c == '\n') break;
  }
  if (ahead_.starts_with(kByteOrderMark)) ahead_at_ = kByteOrderMark.size();
  // Only this copy loses its line end; ahead_ keeps it, since Next needs it to end the first
  // record.
  first_line_ = ahead_.substr(ahead_at_);
  while (!first_line_.empty() && (first_line_.back() == '\n' || first_line_.back() == '\r')) {
    first_line_.pop_back();
  }
  return first_line_;
}

int CsvReader::Get() {
  // The cast keeps a byte such as 0xFF at 255, apart from the -1 that means the end.
  if (ahead_at_ < ahead_.size()) return static_cast<unsigned char>(ahead_[ahead_at_++]);
  std::streambuf* buffer = in_.rdbuf();
  if (buffer == nullptr) return -1;
  const int c = buffer->sbumpc();
  return c == std::char_traits<char>::eof() ? -1 : c;
}

int CsvReader::Peek() {
  if (ahead_at_ < ahead_.size()) return static_cast<unsigned char>(ahead_[ahead_at_]);
  std::streambuf* buffer = in_.rdbuf();
  if (buffer == nullptr) return -1;
  const int c = buffer->sgetc();
  return c == std::char_traits<char>::eof() ? -1 : c;
}

bool CsvReader::Next(CsvRow* row) {
  // Done even when the caller never asked for the first line, so that a byte-order mark does not
  // end up in the first field.
  if (!started_) FirstLine();
  if (ended_ || !error_.empty()) return false;
  // A text that ends with a line end stops here, so "a" and CR LF give one record and no empty one
  // after it.
  if (Peek() < 0) {
    ended_ = true;
    return false;
  }
  row->line = line_;
  row->fields.clear();
  std::string field;
  FieldState state = FieldState::kStart;
  int quote_line = 0;  // where the quoted field being read began
  size_t bytes = 0;
  const auto end_field = [&] {
    row->fields.push_back(std::move(field));
    field.clear();
    state = FieldState::kStart;
  };
  // Always returns false, so that Next can return it directly. The half-read fields are dropped,
  // and the error set here makes every later call of Next return false.
  const auto fail = [&](int line, const std::string& what) {
    error_ = "line " + std::to_string(line) + ": " + what;
    row->fields.clear();
    return false;
  };
  for (;;) {
    const int c = Get();
    if (c < 0) break;
    // Quotes and separators count too, not just field bytes, so an unclosed quote cannot make the
    // field grow without bound.
    if (++bytes > most_bytes_) {
      return fail(row->line, "the line is longer than " + std::to_string(most_bytes_) +
                                 " bytes, more than any row of the shop's files needs; the file "
                                 "is read no further");
    }
    // Inside quotes, separators and line breaks are plain data; an LF still advances line_, so
    // later messages name the right line.
    if (state == FieldState::kQuoted) {
      if (c == '"') {
        state = FieldState::kQuoteInQuoted;
      } else {
        if (c == '\n') ++line_;
        field += static_cast<char>(c);
      }
      continue;
    }
    // The byte after a quote decides what that quote was: in "a""b" the second of the pair adds
    // one quote to the field. Any other byte shows that the field was closed, and the same byte
    // goes on to the tests below.
    if (state == FieldState::kQuoteInQuoted) {
      if (c == '"') {  // a doubled quote stands for one
        field += '"';
        state = FieldState::kQuoted;
        continue;
      }
      state = FieldState::kAfterQuoted;
    }
    if (c == separator_) {
      end_field();
    } else if (c == '\r' || c == '\n') {
      // CR LF is one line end, and a CR alone ends the record as well.
      if (c == '\r' && Peek() == '\n') Get();
      end_field();
      ++line_;
      return true;
    } else if (state == FieldState::kAfterQuoted) {
      return fail(line_, "text after the closing quote of a field");
    } else if (c == '"') {
      if (state == FieldState::kUnquoted)
        return fail(line_, "a quote inside a field that is not quoted");
      state = FieldState::kQuoted;
      quote_line = line_;
    } else {
      field += static_cast<char>(c);
      state = FieldState::kUnquoted;
    }
  }
  ended_ = true;
  // Only a field still open is a fault; a closing quote as the very last byte leaves
  // kQuoteInQuoted, which is a complete field. The message names the line where the quote opened,
  // as the end of the text may be far below it.
  if (state == FieldState::kQuoted) {
    return fail(quote_line, "the quoted field that begins here is not closed");
  }
  // A last line without its line end still counts.
  end_field();
  return true;
}

CsvText ReadCsv(std::string_view text, char separator) {
  std::istringstream in{std::string(text)};
  CsvReader reader(in);
  reader.SetSeparator(separator);
  CsvText result;
  CsvRow row;
  while (reader.Next(&row)) result.rows.push_back(std::move(row));
  result.error = reader.error();
  return result;
}

std::string CsvField(std::string_view field) {
  // Only the comma is looked for, not a semicolon or tab, which matches the commas CsvRecord joins
  // with.
  const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quote) return std::string(field);
  std::string out = "\"";
  for (char c : field) {
    // 6" pipe comes out as "6"" pipe".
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
  // A record without fields is just the line end, which CsvReader reads back as one empty field.
  out += "\r\n";
  return out;
}

}  // namespace qm::exchange
