// PC attributes as terminal colours.
#include "platform/terminal_look.h"

#include <gtest/gtest.h>

namespace qm::platform {
namespace {

// The two numberings swap the red and blue bits: PC colours have blue as 1 and red as 4, curses
// has red as 1 and blue as 4, while green is 2 in both. So 1 becomes 4, 3 becomes 6, and 0, 2, 5
// and 7 stay put.
TEST(TerminalLookTest, PcColoursInCursesOrder) {
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int n = 0; n < 8; ++n) EXPECT_EQ(CursesColour(n), expected[n]);
}

TEST(TerminalLookTest, ColourTerminals) {
  struct Case {
    uint8_t attribute;
    int colours;
    int foreground, background;
    bool bold, blink;
  };
  // The low four bits give the foreground, the next three the background. For 0x4E the foreground
  // 14 is 8 + 6, and 6 maps to 3, giving 11; the background 4 maps to 1.
  const Case cases[] = {
      {0x07, 8, 7, 0, false, false},    {0x07, 256, 7, 0, false, false},
      {0x1F, 16, 15, 4, false, false},   // bright white on blue
      {0x1F, 8, 7, 4, true, false},      // bold where only 8 colours
      {0x78, 16, 8, 7, false, false},    // bright black on white
      {0x4E, 256, 11, 1, false, false},  // yellow on red
      {0x9E, 16, 11, 4, false, true},    // the blink bit
  };
  for (const Case& c : cases) {
    // The cast prints the attribute as a number, not a character; hex also applies to the colour
    // count, so 256 shows as 100.
    SCOPED_TRACE(::testing::Message() << std::hex << int(c.attribute) << " " << c.colours);
    TerminalLook look = LookOfAttribute(c.attribute, c.colours);
    EXPECT_EQ(look.foreground, c.foreground);
    EXPECT_EQ(look.background, c.background);
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_EQ(look.blink, c.blink);
    EXPECT_FALSE(look.reverse);
  }
}

TEST(TerminalLookTest, MonochromeUsesReverseBoldAndUnderline) {
  TerminalLook normal = LookOfAttribute(0x07, 0);
  EXPECT_FALSE(normal.reverse || normal.bold || normal.underline || normal.invisible);
  EXPECT_TRUE(LookOfAttribute(0x70, 0).reverse);
  EXPECT_TRUE(LookOfAttribute(0x0F, 0).bold);
  EXPECT_TRUE(LookOfAttribute(0x01, 0).underline);
  EXPECT_TRUE(LookOfAttribute(0x00, 0).invisible);
  // The 0x08 bit adds bold on top of the reverse that 0x70 gives.
  TerminalLook bright_reverse = LookOfAttribute(0x78, 0);
  EXPECT_TRUE(bright_reverse.reverse);
  EXPECT_TRUE(bright_reverse.bold);
}

}  // namespace
}  // namespace qm::platform
