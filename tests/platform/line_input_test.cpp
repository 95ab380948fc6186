// Line input at the cursor with echo.
#include "platform/line_input.h"

#include <gtest/gtest.h>

#include "doubles/scripted_keyboard.h"

namespace qm::platform {
namespace {

class LineInputTest : public ::testing::Test {
 protected:
  // Queues the keys, then reads one line. An item is a key name or a run of characters typed one
  // by one, so "NY" is two keys.
  std::string Read(std::initializer_list<std::string_view> keys, int max_length = 80) {
    keyboard_.Type(keys);
    return ReadLine(console_, keyboard_, max_length);
  }
  // Built anew for each test, so the cursor starts at row 0, column 0 unless a test moves it.
  Console console_;
  doubles::ScriptedKeyboard keyboard_;
};

TEST_F(LineInputTest, EchoesAtTheCursorUntilEnter) {
  console_.SetCursor(18, 14);
  EXPECT_EQ(Read({"NY", "Enter"}), "NY");
  EXPECT_EQ(console_.RowText(18).substr(14, 3), "NY ");
  EXPECT_EQ(console_.CursorRow(), 18);
  // Two characters from column 14; Enter itself does not move the cursor.
  EXPECT_EQ(console_.CursorColumn(), 16);
  EXPECT_EQ(keyboard_.Remaining(), 0u);
}

TEST_F(LineInputTest, BackspaceRemovesTheLastCharacterFromTextAndScreen) {
  // Both Backspace and character 127 delete: abc shrinks to a, then d lands in column 1.
  EXPECT_EQ(Read({"abc", "Backspace", "Char-127", "d", "Enter"}), "ad");
  EXPECT_EQ(console_.RowText(0).substr(0, 3), "ad ");
}

TEST_F(LineInputTest, BackspaceOnAnEmptyLineDoesNothing) {
  console_.SetCursor(2, 5);
  EXPECT_EQ(Read({"Backspace", "x", "Enter"}), "x");
  // Had Backspace moved left of the starting column, the x would stand here.
  EXPECT_EQ(console_.At(2, 4).character, ' ');
  EXPECT_EQ(console_.At(2, 5).character, 'x');
}

TEST_F(LineInputTest, ExtendedKeysAndControlCharactersAreIgnored) {
  EXPECT_EQ(Read({"F1", "a", "Left", "Tab", "Esc", "b", "Enter"}), "ab");
  EXPECT_EQ(console_.Bells(), 0);
}

TEST_F(LineInputTest, TakesAtMostTheLengthAndRingsForMore) {
  EXPECT_EQ(Read({"abcd", "Enter"}, 3), "abc");
  EXPECT_EQ(console_.Bells(), 1);
  EXPECT_EQ(console_.At(0, 3).character, ' ');
}

TEST_F(LineInputTest, StopsAtTheRightEdge) {
  console_.SetCursor(5, 77);
  // Columns 77 to 79 hold three characters, so d and e each ring although the maximum length of 80
  // is far off.
  EXPECT_EQ(Read({"abcde", "Enter"}), "abc");
  EXPECT_EQ(console_.Bells(), 2);
  EXPECT_EQ(console_.RowText(5).substr(77), "abc");
  EXPECT_EQ(console_.RowText(6), std::string(80, ' '));
}

TEST_F(LineInputTest, EchoesInTheNormalAttribute) {
  Read({"z", "Enter"});
  EXPECT_EQ(console_.At(0, 0), (Cell{'z', kNormalAttribute}));
}

TEST_F(LineInputTest, RunningOutOfKeysEndsTheInput) {
  keyboard_.Type({"a"});
  // Without Enter the typed a is not returned as a line; the exception passes through ReadLine.
  EXPECT_THROW(ReadLine(console_, keyboard_), InputEnded);
}

}  // namespace
}  // namespace qm::platform
