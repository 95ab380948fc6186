// The in-memory console: cells, cursor and bell, with a change counter for the backend.
#include "platform/console.h"

#include <algorithm>

namespace qm::platform {

Console::Console() { cells_.fill(Cell{}); }

Cell Console::At(int row, int column) const {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return Cell{};
  // Cells lie row after row, so row 1, column 0 is cell 80.
  return cells_[row * kColumns + column];
}

void Console::Put(int row, int column, uint8_t character, uint8_t attribute) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  Cell& cell = cells_[row * kColumns + column];
  Cell wanted{character, attribute};
  // Writing the same cell again leaves the counter alone, so it causes no repaint.
  if (cell == wanted) return;
  cell = wanted;
  ++generation_;
}

void Console::Clear() {
  cells_.fill(Cell{});
  ++generation_;
  SetCursor(0, 0);
}

void Console::SetCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 0, kRows - 1);
  // The column may reach 80, where Print leaves the cursor after a full row.
  cursor_column_ = std::clamp(column, 0, kColumns);
}

void Console::SetCursorShape(int first_line, int last_line) {
  cursor_first_ = first_line;
  cursor_last_ = last_line;
}

bool Console::CursorVisible() const {
  // A shape of 6 to 7 shows; 7 to 6 or a first line of 8 hides the cursor.
  return cursor_first_ >= 0 && cursor_first_ <= cursor_last_ && cursor_last_ <= 7;
}

void Console::Print(int row1, int column1, std::string_view text, uint8_t attribute) {
  int row = row1 - 1;
  int column = column1 - 1;
  for (char c : text) {
    // Only the right edge ends the loop. Characters left of column 1 are dropped by Put while the
    // column still moves on, so the rest of the text keeps its place.
    if (column >= kColumns) break;
    Put(row, column, static_cast<uint8_t>(c), attribute);
    ++column;
  }
  SetCursor(row, column);
}

void Console::Bell() {
  ++bells_;
  ++pending_bells_;
}

int Console::TakePendingBells() {
  // Zeroing the count hands each bell out once; bells_ keeps the total.
  int pending = pending_bells_;
  pending_bells_ = 0;
  return pending;
}

std::string Console::RowText(int row) const {
  std::string text(kColumns, ' ');
  for (int column = 0; column < kColumns; ++column) {
    text[column] = static_cast<char>(At(row, column).character);
  }
  return text;
}

}  // namespace qm::platform
