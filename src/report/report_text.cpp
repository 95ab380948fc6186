// The owner's report as plain text: one table per figure, columns right-aligned.
#include "report/report_text.h"

#include <string>
#include <vector>

#include "report/report_table.h"

namespace qm::report {

namespace {

// Builds the plain-text summary: the head lines, a blank line, then each table as a title, its
// head and its rows. TextTable measures the columns over the head and all rows before Line lays
// out anything, because no width is final until the last row has been seen. Line looks up a width
// for each cell, so a row may have no more cells than the head.
std::string Line(const std::vector<std::string>& cells, const std::vector<size_t>& widths) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    const size_t width = widths[i];
    const std::string& cell = cells[i];
    // The test guards an unsigned subtraction, which would wrap to a huge count for a cell wider
    // than its column.
    const std::string pad(cell.size() < width ? width - cell.size() : 0, ' ');
    if (i == 0) {
      line += cell + pad;
    } else {
      line += "  " + pad + cell;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

std::string TextTable(const Table& table) {
  std::vector<size_t> widths(table.head.size(), 0);
  const auto widen = [&](const std::vector<std::string>& row) {
    for (size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], row[i].size());
    }
  };
  widen(table.head);
  for (const auto& row : table.rows) widen(row);
  std::string text = table.title + "\n" + Line(table.head, widths);
  // An empty table keeps its title and head.
  if (table.rows.empty()) return text + "  (none)\n\n";
  for (const auto& row : table.rows) text += Line(row, widths);
  return text + "\n";
}

}  // namespace

std::string SummaryText(const Figures& figures) {
  std::string text;
  for (const std::string& line : HeadLines(figures)) text += line + "\n";
  text += "\n";
  for (const Table& table : Tables(figures)) text += TextTable(table);
  return text;
}

}  // namespace qm::report
