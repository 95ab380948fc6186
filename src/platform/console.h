// The text console the program writes: 80 x 25 cells of a code page 437 character and a PC
// attribute, the cursor position and shape, and the bell. The cells live in memory; a terminal
// backend shows them when the program waits for a key, so writing a cell never calls the terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::platform {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr uint8_t kNormalAttribute = 0x07;

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = kNormalAttribute;
  bool operator==(const Cell&) const = default;
};

class Console {
 public:
  Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Rows and columns count from 0 here. Writes outside the screen are ignored.
  Cell At(int row, int column) const;
  void Put(int row, int column, uint8_t character, uint8_t attribute);

  // Blanks every cell in the normal attribute and puts the cursor home.
  void Clear();

  // Cursor position, 0-based; column 80 (just right of the last cell) is allowed.
  void SetCursor(int row, int column);
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }
  // Cursor shape as the first and last scan line of the character box (0..7).
  void SetCursorShape(int first_line, int last_line);
  int CursorFirstLine() const { return cursor_first_; }
  int CursorLastLine() const { return cursor_last_; }
  // The cursor shows when its first line is 0..7 and not below its last line (a PC hides the
  // cursor with a start line past the box).
  bool CursorVisible() const;

  // A plain print at a 1-based position in the normal attribute (or the given one); the text
  // runs on to the right and is cut at the right edge. The cursor is left after the text.
  void Print(int row1, int column1, std::string_view text, uint8_t attribute = kNormalAttribute);

  // The console bell. Bells() counts every bell of the run; the backend sounds the pending ones.
  void Bell();
  int Bells() const { return bells_; }
  int TakePendingBells();

  // One row as text (80 code page 437 bytes), for tests and for the screen print.
  std::string RowText(int row) const;

  // A counter that moves whenever a cell changes, so a backend can skip unchanged repaints.
  uint64_t Generation() const { return generation_; }

  // Whether the display is monochrome (the terminal backend sets it once).
  bool Monochrome() const { return monochrome_; }
  void SetMonochrome(bool monochrome) { monochrome_ = monochrome; }

 private:
  std::array<Cell, kRows * kColumns> cells_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  int cursor_first_ = 6;
  int cursor_last_ = 7;
  int bells_ = 0;
  int pending_bells_ = 0;
  uint64_t generation_ = 0;
  bool monochrome_ = false;
};

}  // namespace qm::platform
