// The console cell buffer: cells, plain prints, cursor and bell.
#include "platform/console.h"

#include <gtest/gtest.h>

namespace qm::platform {
namespace {

TEST(ConsoleTest, StartsBlankInTheNormalAttribute) {
  Console console;
  for (int row = 0; row < kRows; ++row) {
    EXPECT_EQ(console.RowText(row), std::string(80, ' '));
  }
  EXPECT_EQ(console.At(24, 79), (Cell{' ', 0x07}));
  EXPECT_EQ(console.Bells(), 0);
}

// Each call passes one edge of the 25 by 80 screen, with rows and columns counted from 0. Reading
// outside gives a default cell instead of failing.
TEST(ConsoleTest, PutOutsideTheScreenIsIgnored) {
  Console console;
  uint64_t before = console.Generation();
  console.Put(-1, 0, 'x', 0x70);
  console.Put(25, 0, 'x', 0x70);
  console.Put(0, 80, 'x', 0x70);
  console.Put(0, -1, 'x', 0x70);
  EXPECT_EQ(console.Generation(), before);
  EXPECT_EQ(console.At(25, 0), Cell{});
}

// Writing the same character and attribute again is no change, so whoever compares generations can
// skip an unchanged screen. A new attribute under the same character does count.
TEST(ConsoleTest, GenerationMovesOnlyWhenACellChanges) {
  Console console;
  uint64_t start = console.Generation();
  console.Put(3, 4, 'A', 0x1F);
  uint64_t changed = console.Generation();
  EXPECT_NE(changed, start);
  console.Put(3, 4, 'A', 0x1F);
  EXPECT_EQ(console.Generation(), changed);
  console.Put(3, 4, 'A', 0x1E);
  EXPECT_NE(console.Generation(), changed);
}

// Print counts rows and columns from 1, while At, RowText and the cursor count from 0. Row 25,
// column 1 is thus cell (24, 0), and five letters leave the cursor at column 5.
TEST(ConsoleTest, PrintCountsFromOneAndLeavesTheCursorAfterTheText) {
  Console console;
  console.Print(25, 1, "Hello", 0x70);
  EXPECT_EQ(console.RowText(24).substr(0, 6), "Hello ");
  EXPECT_EQ(console.At(24, 0), (Cell{'H', 0x70}));
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_EQ(console.CursorColumn(), 5);
  console.Print(1, 3, "x");
  EXPECT_EQ(console.At(0, 2), (Cell{'x', kNormalAttribute}));
}

// Column 78 is cell 77, which leaves room for three characters. The rest is dropped and does not
// wrap to the next row, and the cursor rests at 80, one past the last cell.
TEST(ConsoleTest, PrintIsCutAtTheRightEdge) {
  Console console;
  console.Print(2, 78, "abcdef");
  EXPECT_EQ(console.RowText(1).substr(77), "abc");
  EXPECT_EQ(console.RowText(2), std::string(80, ' '));
  EXPECT_EQ(console.CursorColumn(), 80);
}

TEST(ConsoleTest, PrintKeepsEveryByteAsACharacter) {
  Console console;
  // The length is given because the zero byte would otherwise end the text after two characters.
  // Byte 0x07 is stored as a cell like the others and does not ring the bell.
  console.Print(1, 1, std::string("\xC9\xCD\0\x07", 4));
  EXPECT_EQ(console.At(0, 0).character, 0xC9);
  EXPECT_EQ(console.At(0, 2).character, 0x00);
  EXPECT_EQ(console.At(0, 3).character, 0x07);
  EXPECT_EQ(console.Bells(), 0);
}

TEST(ConsoleTest, ClearBlanksAndPutsTheCursorHome) {
  Console console;
  console.Print(10, 10, "text", 0x4E);
  console.Clear();
  EXPECT_EQ(console.RowText(9), std::string(80, ' '));
  EXPECT_EQ(console.At(9, 9), Cell{});
  EXPECT_EQ(console.CursorRow(), 0);
  EXPECT_EQ(console.CursorColumn(), 0);
}

// Rows are held to 0 to 24 but columns to 0 to 80, since a print up to the right edge must be able
// to leave the cursor after its last character.
TEST(ConsoleTest, CursorIsKeptOnTheScreen) {
  Console console;
  console.SetCursor(30, 90);
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_EQ(console.CursorColumn(), 80);
  console.SetCursor(-2, -5);
  EXPECT_EQ(console.CursorRow(), 0);
  EXPECT_EQ(console.CursorColumn(), 0);
}

TEST(ConsoleTest, CursorShapeAndVisibility) {
  Console console;
  EXPECT_TRUE(console.CursorVisible());
  console.SetCursorShape(6, 7);
  EXPECT_EQ(console.CursorFirstLine(), 6);
  EXPECT_EQ(console.CursorLastLine(), 7);
  EXPECT_TRUE(console.CursorVisible());
  // A first line of 0x20 hides the cursor. A later shape with an ordinary first line brings it
  // back without a separate call.
  console.SetCursorShape(0x20, 0);
  EXPECT_FALSE(console.CursorVisible());
  console.SetCursorShape(0, 7);
  EXPECT_TRUE(console.CursorVisible());
}

// Two counts are kept: the total, which taking does not lower, and the pending bells, which go
// back to 0 once taken. The third bell therefore gives a total of 3 but only 1 to take.
TEST(ConsoleTest, BellsAreCountedAndPendingOnesTakenOnce) {
  Console console;
  console.Bell();
  console.Bell();
  EXPECT_EQ(console.Bells(), 2);
  EXPECT_EQ(console.TakePendingBells(), 2);
  EXPECT_EQ(console.TakePendingBells(), 0);
  console.Bell();
  EXPECT_EQ(console.Bells(), 3);
  EXPECT_EQ(console.TakePendingBells(), 1);
}

}  // namespace
}  // namespace qm::platform
