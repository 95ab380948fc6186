// UTF-8 to and from code page 437, over the platform's table of the code page.
#include "exchange/cp437_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/cp437.h"

namespace qm::exchange {

namespace {

// The character that begins at text[*at], *at moved past it; nothing when the bytes there are
// not UTF-8 (a stray continuation byte, a sequence cut short, an overlong form).
std::optional<char32_t> NextCharacter(std::string_view text, size_t* at) {
  // The caller must pass *at below text.size(). *at moves only on success, so after a failure it
  // still points at the faulty byte.
  const auto lead = static_cast<uint8_t>(text[*at]);
  int more = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    more = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    c = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (*at + more >= text.size() && more > 0) return std::nullopt;  // cut short
  for (int i = 1; i <= more; ++i) {
    const auto next = static_cast<uint8_t>(text[*at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
    c = (c << 6) | (next & 0x3F);
  }
  // The least code point each length may carry, indexed by the number of continuation bytes. C0 80
  // decodes to 0, below the 0x80 a two-byte form needs, and is refused as overlong.
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[more] || c > 0x10FFFF) return std::nullopt;
  *at += 1 + more;
  return c;
}

}  // namespace

std::string Utf8FromCp437(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    const auto byte = static_cast<uint8_t>(b);
    // Plain ASCII shows as itself: the common case, without the table.
    if (byte >= 0x20 && byte < 0x7F) {
      out += b;
    } else {
      out += platform::EncodeUtf8(platform::UnicodeFromCp437(byte));
    }
  }
  return out;
}

std::string ShownFromFile(std::string_view text, size_t most) {
  std::string out;
  size_t at = 0;
  for (size_t shown = 0; at < text.size(); ++shown) {
    // Tested before the next character is read, so a text of exactly `most` characters gets no
    // dots. An escape such as \x1B counts as one character here.
    if (shown == most) return out + "...";
    const size_t start = at;
    const std::optional<char32_t> c = NextCharacter(text, &at);
    char escaped[16];
    if (!c) {
      // NextCharacter left `at` on the bad byte, so one byte is taken and reading resumes right
      // after it: C3 followed by A shows as \xC3A. Without this step the loop would never advance.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<uint8_t>(text[at++]));
      out += escaped;
    } else if (*c < 0x20 || *c == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(*c));
      out += escaped;
    } else if ((*c >= 0x80 && *c < 0xA0) || (*c >= 0x202A && *c <= 0x202E) ||
               (*c >= 0x2066 && *c <= 0x2069) || *c == 0x2028 || *c == 0x2029) {
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(*c));
      out += escaped;
    } else {
      out += text.substr(start, at - start);
    }
  }
  return out;
}

std::optional<std::string> Cp437FromUtf8(std::string_view text, std::string* problem) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = at;
    const std::optional<char32_t> c = NextCharacter(text, &at);
    // Every character taken so far has put exactly one byte into `out`, so its size plus one is
    // the number of the faulty character, with a CR LF counted as one.
    if (!c) {
      *problem = "the text is not UTF-8 at character " + std::to_string(out.size() + 1);
      return std::nullopt;
    }
    // The LF of a CR LF is swallowed here, so the pair gives one blank and not two.
    if (*c == '\r' && at < text.size() && text[at] == '\n') ++at;
    if (*c == '\r' || *c == '\n' || *c == '\t') {
      out += ' ';
      continue;
    }
    if (*c >= 0x20 && *c < 0x7F) {
      out += static_cast<char>(*c);
      continue;
    }
    // Control characters other than the line breaks and the tab are refused without asking the
    // table; the message then gives only their number, never the raw character.
    const std::optional<uint8_t> byte = *c < 0x20 ? std::nullopt : platform::Cp437FromUnicode(*c);
    if (!byte) {
      char number[16];
      std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(*c));
      const std::string shown = *c < 0x20 ? "" : std::string(text.substr(start, at - start)) + " ";
      *problem = "the character " + shown + "(" + number + ") has no place in the shop's files";
      return std::nullopt;
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace qm::exchange
