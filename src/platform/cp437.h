// Code page 437 and Unicode: the glyph the terminal shows for each byte, and the byte of a
// typed character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qm::platform {

// The Unicode character of a code page 437 byte: the upper half as the standard mapping,
// 0x01-0x1F and 0x7F as their graphic glyphs (0x18 an up arrow, 0x19 a down arrow). 0x00 and
// 0xFF give a blank (U+0020), since that is how a screen shows them.
char32_t UnicodeFromCp437(uint8_t byte);

// The code page 437 byte of a Unicode character, or nothing when the code page lacks it.
// ASCII 0x20-0x7E maps to itself.
std::optional<uint8_t> Cp437FromUnicode(char32_t character);

// The UTF-8 bytes of a character of the Basic Multilingual Plane (all code page 437 has).
std::string EncodeUtf8(char32_t c);

}  // namespace qm::platform
