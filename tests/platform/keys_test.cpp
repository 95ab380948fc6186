// Key texts and names.
#include "platform/keys.h"

#include <gtest/gtest.h>

namespace qm::platform {
namespace {

// KeyFromName is checked against literal key texts rather than the helpers FunctionKey or
// Extended, so a mistake shared by those helpers cannot hide here.
TEST(KeysTest, NamesGiveTheKeyTextsOfTheConventions) {
  struct Case {
    const char* name;
    KeyText key;
  };
  // An extended key's text is two bytes, a zero and then the scan code, so F10 is 0 and 0x44 (68).
  // The explicit length 2 is needed: built from the bare literal, the string would end at the
  // leading zero and be empty.
  const Case cases[] = {
      {"F1", std::string("\0\x3b", 2)},
      {"F10", std::string("\0\x44", 2)},
      {"Up", std::string("\0\x48", 2)},
      {"Down", std::string("\0\x50", 2)},
      {"Left", std::string("\0\x4b", 2)},
      {"Right", std::string("\0\x4d", 2)},
      {"PgUp", std::string("\0\x49", 2)},
      {"PgDn", std::string("\0\x51", 2)},
      {"Home", std::string("\0\x47", 2)},
      {"End", std::string("\0\x4f", 2)},
      {"Del", std::string("\0\x53", 2)},
      {"Ctrl-End", std::string("\0\x75", 2)},
      {"Alt-Q", std::string("\0\x10", 2)},
      {"Alt-S", std::string("\0\x1f", 2)},
      {"Alt-C", std::string("\0\x2e", 2)},
      {"Alt-D", std::string("\0\x20", 2)},
      {"Alt-H", std::string("\0\x23", 2)},
      {"Enter", "\r"},
      {"Esc", "\x1b"},
      {"Tab", "\t"},
      {"Backspace", "\b"},
      {"Space", " "},
      {"a", "a"},
      {"H", "H"},
      {"0", "0"},
      {"Ext-99", std::string("\0\x63", 2)},
      {"Char-1", "\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto key = KeyFromName(c.name);
    // Stops the test before the dereference below, which needs a value.
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(*key, c.key);
  }
}

TEST(KeysTest, UnknownNamesGiveNothing) {
  // A name must match whole: trailing characters, a missing number or letter, and a scan code
  // above 255 are all refused. F12 and Alt-1 are refused too, although such keys can be written by
  // number, F12 as Ext-134.
  for (const char* name : {"", "F0", "F12", "Alt-1", "Alt-", "Ext-256", "Ext-", "Ext-1x", "Fx",
                           "Enterr", "0306406152"}) {
    EXPECT_FALSE(KeyFromName(name).has_value()) << name;
  }
}

TEST(KeysTest, AltLetterTableMatchesThePcScanCodes) {
  // Indexed by letter from A, so Alt-A is 30 and Alt-Q, at index 16, also happens to be 16.
  const int codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    char letter = static_cast<char>('A' + i);
    EXPECT_EQ(ScanCode(AltLetter(letter)), codes[i]) << letter;
    EXPECT_EQ(AltLetter(static_cast<char>('a' + i)), AltLetter(letter));
    // The way back gives the capital, whichever case the key text was made from.
    EXPECT_EQ(AltLetterOf(codes[i]), letter);
  }
  // Outside the table each direction has its own empty answer: an empty text for a character that
  // is no letter, 0 for a scan code of no letter.
  EXPECT_EQ(AltLetter('1'), "");
  EXPECT_EQ(AltLetterOf(scan::kF1), 0);
}

// This also proves the names distinct: if two of these texts shared a name, one of them would come
// back as the other.
TEST(KeysTest, EveryKeyTextRoundTripsThroughItsName) {
  for (int c = 0; c < 256; ++c) {
    // Count and character, so c = 0 gives a text of one zero byte, not an empty one.
    KeyText plain(1, static_cast<char>(c));
    EXPECT_EQ(KeyFromName(KeyName(plain)), plain) << c;
    KeyText extended = Extended(c);
    EXPECT_EQ(KeyFromName(KeyName(extended)), extended) << c;
  }
}

TEST(KeysTest, NamesOfKeysReadWell) {
  EXPECT_EQ(KeyName(FunctionKey(7)), "F7");
  EXPECT_EQ(KeyName(AltLetter('q')), "Alt-Q");
  EXPECT_EQ(KeyName(Extended(scan::kCtrlEnd)), "Ctrl-End");
  EXPECT_EQ(KeyName("\r"), "Enter");
  EXPECT_EQ(KeyName("x"), "x");
  EXPECT_EQ(KeyName(Extended(scan::kF11)), "F11");  // the stock menu's key
  // F12 has no name of its own and falls back to its number, which KeyFromName reads back.
  EXPECT_EQ(KeyName(Extended(scan::kF12)), "Ext-134");
}

TEST(KeysTest, ExtendedAndScanCode) {
  EXPECT_TRUE(IsExtended(FunctionKey(1)));
  EXPECT_FALSE(IsExtended("a"));
  EXPECT_FALSE(IsExtended(""));
  // A lone zero byte is a plain character; only a scan code after it makes the text extended.
  EXPECT_FALSE(IsExtended(std::string("\0", 1)));
  EXPECT_EQ(ScanCode(FunctionKey(10)), 68);
  // A code above 127 must be read as an unsigned byte; through a signed char 200 would come out as
  // -56.
  EXPECT_EQ(ScanCode(Extended(200)), 200);
  EXPECT_EQ(ScanCode("a"), -1);
}

// A key value is a character or a scan code, never one for the other: Esc (27) is not the scan
// code 27, and Enter (13) not the scan code 13.
TEST(KeyTest, CharactersAndScanCodesStayApart) {
  struct Case {
    Key key;
    KeyText text;
    std::string name;
  };
  const Case cases[] = {
      {key::kEnter, KeyText(1, kEnter), "Enter"},
      {key::kEsc, KeyText(1, kEsc), "Esc"},
      {key::kTab, KeyText(1, kTab), "Tab"},
      {key::kF3, FunctionKey(3), "F3"},
      {key::F(10), FunctionKey(10), "F10"},
      {key::kUp, Extended(scan::kUp), "Up"},
      {key::kCtrlEnd, Extended(scan::kCtrlEnd), "Ctrl-End"},
      {Key::Alt('H'), AltLetter('H'), "Alt-H"},
      {Key::Alt('q'), AltLetter('Q'), "Alt-Q"},
      {Key::Character('a'), "a", "a"},
      {Key::Scan(27), Extended(27), "Ext-27"},
      {Key::Scan(13), Extended(13), "Ext-13"},
      {Key(), "", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.key.Text(), c.text) << c.name;
    EXPECT_EQ(c.key.Name(), c.name);
    // The empty key is left out because its name is only a label for display.
    if (!c.key.none()) {
      EXPECT_EQ(Key::Named(c.name), c.key);
    }
    EXPECT_EQ(Key::Of(c.text), c.key) << c.name;
    EXPECT_TRUE(c.key == c.text) << c.name;
  }
  EXPECT_NE(key::kEsc, Key::Scan(27));
  EXPECT_NE(key::kEnter, Key::Scan(13));
  EXPECT_NE(key::kTab, Key::Scan(9));
  EXPECT_EQ(key::kF1.function_number(), 1);
  EXPECT_EQ(key::kF10.function_number(), 10);
  EXPECT_EQ(key::kEnter.function_number(), 0);
  EXPECT_EQ(Key::Alt('Q').scan_code(), 16);
  EXPECT_EQ(key::kEsc.character(), '\x1b');
  EXPECT_EQ(key::kEsc.scan_code(), -1);
  // Unlike KeyFromName, which returns an empty optional, Of and Named report failure as the none
  // key.
  EXPECT_TRUE(Key::Of("ab").none()) << "not a key text";
  EXPECT_TRUE(Key::Named("Shift-Q").none()) << "no key of that name";
}

// A yes or a command letter is the letter typed in either case, and only that: not the Alt key
// of the letter, nor the scan code that happens to have the letter's number.
TEST(KeyTest, ALetterIsTheCharacterInEitherCase) {
  EXPECT_TRUE(Key::Character('Y').IsLetter('Y'));
  EXPECT_TRUE(Key::Character('y').IsLetter('Y'));
  EXPECT_TRUE(Key::Character('Y').IsLetter('y'));
  EXPECT_FALSE(Key::Character('N').IsLetter('Y'));
  EXPECT_FALSE(Key::Alt('Y').IsLetter('Y'));
  // Both cases are tried because the scan codes 89 and 121 equal the character values of Y and y.
  EXPECT_FALSE(Key::Scan('Y').IsLetter('Y'));
  EXPECT_FALSE(Key::Scan('y').IsLetter('Y'));
  EXPECT_FALSE(Key().IsLetter('Y'));
  EXPECT_FALSE(Key::Character('1').IsLetter('1')) << "digits are compared as characters";
}

}  // namespace
}  // namespace qm::platform
