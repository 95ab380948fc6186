// The readable source of a stored screen: the picture as drawn (UTF-8), one attribute letter per
// cell, and the field table. The image generator compiles it; the tests compare the painted
// screen with it.
//
// Layout of a source file, line by line. Outside the picture and attribute blocks, blank lines
// and lines starting with '#' are comments.
//
//   [legend]      lines "<letter> <two hex digits> <description>": what each attribute letter
//                 stands for
//   [picture]     exactly 25 lines, taken as they stand: the screen as drawn, one character per
//                 cell, in code page 437 glyphs; a shorter line is blank-filled to 80 columns
//   [attributes]  exactly 25 lines of exactly 80 legend letters, one per cell
//   [fields]      lines "<number> <row> <column> <length> <attribute in hex>", numbered 1, 2, ...
//                 (rows and columns from 0), each optionally followed by "# a note"
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/screen/screen_field.h"

namespace qm::screen {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kScreenCells = kScreenRows * kScreenColumns;

// A whole screen of cells in reading order (row 0 column 0 first).
struct PictureCell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const PictureCell&) const = default;
};
using PictureCells = std::array<PictureCell, kScreenCells>;

struct Picture {
  PictureCells cells{};
  std::vector<ScreenField> fields;
};

// Parses a source file's text. On failure returns nothing and sets *error to "line N: what is
// wrong" (N counted from 1), so that a faulty picture stops the build with a clear message.
std::optional<Picture> ParsePicture(std::string_view text, std::string* error);

}  // namespace qm::screen
