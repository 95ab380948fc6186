// Terminal input to keys, from a table of what ncurses delivers.
#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace qm::platform {
namespace {

TerminalInput Code(int value) { return {true, value}; }
TerminalInput Char(int value) { return {false, value}; }

TEST(KeyDecoderTest, TableOfInputs) {
  const TerminalKeyCodes codes{600};  // kEND5 as a terminal might number it
  struct Case {
    TerminalInput input;
    const char* name;  // key name, or nullptr for no key
  };
  const Case cases[] = {
      {Code(KEY_F(1)), "F1"},
      {Code(KEY_F(7)), "F7"},
      {Code(KEY_F(10)), "F10"},
      {Code(KEY_F(11)), "F11"},
      {Code(KEY_F(13)), "Ext-84"},
      {Code(KEY_UP), "Up"},
      {Code(KEY_DOWN), "Down"},
      {Code(KEY_LEFT), "Left"},
      {Code(KEY_RIGHT), "Right"},
      {Code(KEY_PPAGE), "PgUp"},
      {Code(KEY_NPAGE), "PgDn"},
      {Code(KEY_HOME), "Home"},
      {Code(KEY_END), "End"},
      {Code(KEY_A1), "Home"},
      {Code(KEY_C1), "End"},
      {Code(KEY_DC), "Del"},
      {Code(KEY_EOL), "Ctrl-End"},
      {Code(600), "Ctrl-End"},
      {Code(KEY_BACKSPACE), "Backspace"},
      {Code(KEY_ENTER), "Enter"},
      {Code(KEY_BTAB), "Ext-15"},
      {Code(KEY_RESIZE), nullptr},
      {Code(KEY_MOUSE), nullptr},
      {Char(13), "Enter"},
      {Char(10), "Enter"},
      {Char(127), "Backspace"},
      {Char(8), "Backspace"},
      {Char(9), "Tab"},
      {Char(27), "Esc"},
      {Char('a'), "a"},
      {Char('Z'), "Z"},
      {Char(' '), "Space"},
      {Char('~'), "~"},
      {Char(1), "Char-1"},
      {Char(0), nullptr},
      {Char(0x00E9), "\x82"},   // é is code page 437 byte 0x82
      {Char(0x2500), "\xC4"},   // a box line typed or pasted
      {Char(0x20AC), nullptr},  // the euro sign is not in the code page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.value);
    std::optional<Key> key = DecodeTerminalInput(c.input, codes, true);
    if (c.name == nullptr) {
      EXPECT_FALSE(key.has_value());
    } else {
      ASSERT_TRUE(key.has_value());
      EXPECT_EQ(key->Name(), c.name);
    }
  }
}

TEST(KeyDecoderTest, GlyphsOfControlCodesAreNotControlKeys) {
  // The code page draws 27, 13, 9, 8 and 127 as an arrow, a note, a circle, a box and a house:
  // typed or pasted, those characters are no keys rather than Esc, Enter, Tab or Backspace.
  for (char32_t glyph : {U'\u2190', U'\u266A', U'\u25CB', U'\u25D8', U'\u2302'}) {
    EXPECT_FALSE(DecodeTerminalInput(Char(static_cast<int>(glyph)), {}, true).has_value());
  }
  EXPECT_EQ(DecodeTerminalInput(Char(0xE9), {}, true), std::string(1, '\x82'));  // an e acute
}

TEST(KeyDecoderTest, OwnCtrlEndCodeIsNoKeyOfTheTerminalEntry) {
  // The Linux console's entry numbers Shift-Tab KEY_MAX + 1; Ctrl-End must get another code.
  FILE* out = std::fopen("/dev/null", "w");
  FILE* in = std::fopen("/dev/null", "r");
  ASSERT_NE(out, nullptr);
  ASSERT_NE(in, nullptr);
  SCREEN* screen = newterm("linux", out, in);
  if (screen == nullptr) GTEST_SKIP() << "no terminfo entry for linux";
  set_term(screen);
  const int own = OwnCtrlEndCode();
  EXPECT_GT(own, KEY_MAX);
  EXPECT_EQ(keyname(own), nullptr);
  EXPECT_NE(key_defined("\033[Z"), own);
  endwin();
  delscreen(screen);
  std::fclose(out);
  std::fclose(in);
}

TEST(KeyDecoderTest, HighBytesOutsideUtf8AreLatin1) {
  EXPECT_EQ(DecodeTerminalInput(Char(0xE1), {}, false), "\xA0");         // á
  EXPECT_FALSE(DecodeTerminalInput(Char(0x85), {}, false).has_value());  // a C1 control
  EXPECT_EQ(DecodeTerminalInput(Char('q'), {}, false), "q");
}

TEST(KeyDecoderTest, WithoutACtrlEndCodeNothingIsTakenForIt) {
  EXPECT_FALSE(DecodeTerminalInput(Code(-1), {}, true).has_value());
  EXPECT_EQ(DecodeTerminalInput(Code(OwnCtrlEndCode()), {OwnCtrlEndCode()}, true),
            Key::Scan(scan::kCtrlEnd));
}

TEST(KeyDecoderTest, EscFollowedByALetterIsAltLetter) {
  EXPECT_EQ(DecodeAltPair(Char('q')), Key::Alt('Q'));
  EXPECT_EQ(DecodeAltPair(Char('Q')), Key::Alt('Q'));
  EXPECT_EQ(DecodeAltPair(Char('h')), Key::Scan(35));
  EXPECT_EQ(DecodeAltPair(Char('s')), Key::Scan(31));
  EXPECT_EQ(DecodeAltPair(Char('1')), Key::Scan(120));
  EXPECT_EQ(DecodeAltPair(Char('0')), Key::Scan(129));
  EXPECT_FALSE(DecodeAltPair(Char(27)).has_value());
  EXPECT_FALSE(DecodeAltPair(Char('[')).has_value());
  EXPECT_FALSE(DecodeAltPair(Code(KEY_F(1))).has_value());
}

TEST(KeyDecoderTest, FallbackSequencesCoverHomeEndAndCtrlEnd) {
  int home = 0, end = 0, ctrl_end = 0;
  for (const FallbackSequence& fallback : FallbackSequences()) {
    EXPECT_EQ(fallback.bytes[0], '\033');
    if (fallback.key_code == KEY_HOME) ++home;
    if (fallback.key_code == KEY_END) ++end;
    if (fallback.key_code == -1) ++ctrl_end;
  }
  EXPECT_EQ(home, 4);
  EXPECT_EQ(end, 4);
  EXPECT_GE(ctrl_end, 1);
}

}  // namespace
}  // namespace qm::platform
