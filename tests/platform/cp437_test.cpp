// The code page 437 table.
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace qm::platform {
namespace {

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x18, U'\u2191'}, {0x19, U'\u2193'},
      {0x41, U'A'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9E, U'\u20A7'},
      {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
      {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'}, {0xFF, U' '},
  };
  // The cast makes a failure print the byte as a number instead of a raw character.
  for (const Case& c : cases) EXPECT_EQ(UnicodeFromCp437(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437Test, EveryShownByteMapsBack) {
  // Bytes 0x00 and 0xFF are left out because both are shown as a blank, and a blank maps back to
  // 0x20 alone. The bytes between have glyphs of their own, so they return unchanged.
  for (int byte = 1; byte < 0xFF; ++byte) {
    EXPECT_EQ(Cp437FromUnicode(UnicodeFromCp437(static_cast<uint8_t>(byte))), byte) << byte;
  }
  EXPECT_EQ(Cp437FromUnicode(U' '), 0x20);
  EXPECT_EQ(Cp437FromUnicode(U'\u20AC'), std::nullopt);  // the euro sign is not in the code page
}

}  // namespace
}  // namespace qm::platform
