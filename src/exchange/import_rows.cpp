// Checking every row of an import file against the columns its header names.
#include "exchange/import_rows.h"

#include "exchange/cp437_text.h"
#include "exchange/csv.h"

namespace qm::exchange {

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

CheckedFile CheckRows(std::string_view csv, std::span<const Column> columns) {
  CheckedFile file;
  const CsvText text = ReadCsv(csv);
  if (text.rows.empty()) {
    file.errors.push_back(text.error.empty()
                              ? "the file is empty: its first line must name the columns"
                              : text.error);
    return file;
  }
  file.header = ReadHeader(text.rows.front().fields, columns);
  if (!file.header.error.empty()) {
    // Without its columns known, no row can be read.
    file.errors.push_back(LineError(1, file.header.error));
    return file;
  }
  const std::vector<std::string>& names = text.rows.front().fields;
  const size_t width = file.header.columns.size();
  for (size_t r = 1; r < text.rows.size(); ++r) {
    const CsvRow& row = text.rows[r];
    bool empty = true;
    for (const std::string& field : row.fields) empty = empty && field.empty();
    if (empty) continue;  // a blank line of the spreadsheet
    if (row.fields.size() != width) {
      file.errors.push_back(LineError(row.line, std::to_string(row.fields.size()) +
                                                    " values, but the first line names " +
                                                    std::to_string(width) + " columns"));
      continue;
    }
    CheckedRow checked{row.line, {}};
    bool sound = true;
    for (size_t i = 0; i < width; ++i) {
      const Column* column = file.header.columns[i];
      if (column == nullptr) continue;
      std::string problem;
      std::optional<std::string> value = ImportValue(*column, row.fields[i], &problem);
      if (!value) {
        file.errors.push_back(LineError(row.line, names[i] + ": " + problem));
        sound = false;
        continue;
      }
      checked.values.emplace_back(column, std::move(*value));
    }
    if (sound) file.rows.push_back(std::move(checked));
  }
  // The rows before a fault of the CSV itself are checked too, so that one run lists them all.
  if (!text.error.empty()) file.errors.push_back(text.error);
  return file;
}

}  // namespace qm::exchange

namespace qm::exchange {

CheckedFile CheckRowsWithKey(std::string_view csv, std::span<const Column> columns,
                             std::initializer_list<ValueKind> key_kinds, const std::string& key) {
  CheckedFile file = CheckRows(csv, columns);
  bool named = false;
  for (ValueKind kind : key_kinds) named = named || file.Names(kind);
  if (!file.header.columns.empty() && !named) {
    // No row can be told apart from another: the rows' own faults would only add noise.
    file.rows.clear();
    file.errors = {LineError(1, "no column names " + key)};
  }
  return file;
}

}  // namespace qm::exchange
