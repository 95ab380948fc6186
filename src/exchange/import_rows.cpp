// Checking every row of an import file against the columns its header names.
#include "exchange/import_rows.h"

#include <algorithm>

#include "exchange/cp437_text.h"
#include "exchange/csv.h"

namespace qm::exchange {

namespace {

constexpr char kSeparators[] = {',', ';', '\t'};

size_t KnownColumns(const std::string& line, char separator, std::span<const Column> columns) {
  const CsvText text = ReadCsv(line, separator);
  if (text.rows.empty()) return 0;
  const HeaderRow header = ReadHeader(text.rows.front().fields, columns);
  return std::count_if(header.columns.begin(), header.columns.end(),
                       [](const Column* column) { return column != nullptr; });
}

// The separator under which the first line names the most columns; a comma when none names any.
char ChooseSeparator(const std::string& first_line, std::span<const Column> columns) {
  char best = ',';
  size_t most = 0;
  for (char separator : kSeparators) {
    const size_t known = KnownColumns(first_line, separator, columns);
    if (known > most) {
      best = separator;
      most = known;
    }
  }
  return best;
}

// The separator a first line that names no column seems to have: the one it holds most of.
char SeparatorFound(const std::string& first_line) {
  char found = ',';
  size_t most = 0;
  for (char separator : kSeparators) {
    const size_t count = std::count(first_line.begin(), first_line.end(), separator);
    if (count > most) {
      found = separator;
      most = count;
    }
  }
  return found;
}

const char* SeparatorName(char separator) {
  return separator == ';' ? "semicolons (;)" : separator == '\t' ? "tabs" : "commas";
}

}  // namespace

void Listed::Add(std::string line) {
  if (lines.size() < kMostListed) {
    lines.push_back(std::move(line));
  } else {
    ++left_off;
  }
}

void PutFirst(const Listed& first, Listed* list) {
  Listed both = first;
  for (std::string& line : list->lines) both.Add(std::move(line));
  both.left_off += list->left_off;
  *list = std::move(both);
}

const std::string* CheckedRow::Value(ValueKind kind) const {
  for (const auto& [column, value] : values) {
    if (column->kind == kind) return &value;
  }
  return nullptr;
}

bool CheckedFile::Names(ValueKind kind) const {
  for (const Column* column : header.columns) {
    if (column != nullptr && column->kind == kind) return true;
  }
  return false;
}

std::string ShownText(std::string_view member) {
  while (!member.empty() && member.back() == ' ') member.remove_suffix(1);
  return Utf8FromCp437(member);
}

std::string LineError(int line, const std::string& text) {
  return "line " + std::to_string(line) + ": " + text;
}

namespace {

// CheckRows with a test of the header before any row is read: `header_refused` answers the
// header's one error, or empty to read on.
CheckedFile CheckRowsAfter(std::istream& csv, std::span<const Column> columns,
                           const RowLimits& limits, const EachRow& each,
                           const std::function<std::string(const CheckedFile&)>& header_refused) {
  CheckedFile file;
  CsvReader reader(csv);
  const std::string& first_line = reader.FirstLine();
  file.separator = ChooseSeparator(first_line, columns);
  file.separator_found = SeparatorFound(first_line);
  reader.SetSeparator(file.separator);
  CsvRow row;
  if (!reader.Next(&row)) {
    file.errors.Add(reader.error().empty()
                        ? "the file is empty: its first line must name the columns"
                        : reader.error());
    return file;
  }
  file.header = ReadHeader(row.fields, columns);
  for (std::string& unknown : file.header.unknown) unknown = ShownFromFile(unknown);
  if (!file.header.error.empty()) {
    // Without its columns known, no row can be read.
    file.errors.Add(LineError(1, file.header.error));
    return file;
  }
  if (std::string refused = header_refused(file); !refused.empty()) {
    file.errors.Add(LineError(1, refused));
    return file;
  }
  std::vector<std::string> names;
  for (const std::string& name : row.fields) names.push_back(ShownFromFile(name));
  const size_t width = file.header.columns.size();
  ValueRules rules;
  rules.decimal_comma = file.separator != ',';
  rules.truncate = limits.truncate;
  while (reader.Next(&row)) {
    bool empty = true;
    for (const std::string& field : row.fields) empty = empty && field.empty();
    if (empty) continue;  // a blank line of the spreadsheet
    if (row.fields.size() != width) {
      file.errors.Add(LineError(row.line, std::to_string(row.fields.size()) +
                                              " values, but the first line names " +
                                              std::to_string(width) + " columns"));
      continue;
    }
    CheckedRow checked{row.line, {}};
    bool sound = true;
    for (size_t i = 0; i < width; ++i) {
      const Column* column = file.header.columns[i];
      if (column == nullptr) continue;
      std::string problem, note;
      std::optional<std::string> value =
          ImportValue(*column, row.fields[i], &problem, rules, &note);
      if (!value) {
        file.errors.Add(LineError(row.line, names[i] + ": " + problem));
        sound = false;
        continue;
      }
      if (!note.empty()) file.warnings.Add(LineError(row.line, names[i] + ": " + note));
      checked.values.emplace_back(column, std::move(*value));
    }
    if (!sound) continue;
    if (file.sound_rows == limits.most_rows) {
      file.beyond_line = row.line;
      return file;
    }
    ++file.sound_rows;
    each(checked);
  }
  // The rows before a fault of the CSV itself are checked too, so that one run lists them all.
  if (!reader.error().empty()) file.errors.Add(reader.error());
  return file;
}

}  // namespace

CheckedFile CheckRows(std::istream& csv, std::span<const Column> columns, const RowLimits& limits,
                      const EachRow& each) {
  return CheckRowsAfter(csv, columns, limits, each, [](const CheckedFile&) { return ""; });
}

CheckedFile CheckRowsWithKey(std::istream& csv, std::span<const Column> columns,
                             std::initializer_list<ValueKind> key_kinds, const std::string& key,
                             const RowLimits& limits, const EachRow& each) {
  return CheckRowsAfter(csv, columns, limits, each, [&](const CheckedFile& file) -> std::string {
    for (ValueKind kind : key_kinds) {
      if (file.Names(kind)) return "";
    }
    // No row can be told apart from another: the rows' own faults would only add noise.
    std::string error = "no column names " + key;
    if (file.separator_found != ',') {
      error += "; the line is separated by " + std::string(SeparatorName(file.separator_found)) +
               ", and none of its names is a column of the shop's files";
    }
    return error;
  });
}

}  // namespace qm::exchange
