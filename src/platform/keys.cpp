// Key texts and their names: the one text form of every key that tests, scripts and the terminal
// decoder share.
#include "platform/keys.h"

#include <array>
#include <charconv>

namespace qm::platform {
namespace {

// One row of the table that KeyFromName searches by name and KeyName by code. Both take the first
// match, so each name and each code must appear only once.
struct NamedScan {
  std::string_view name;
  int code;
};

// F11 needs a row because its code, 133, does not follow F10's 68, so the F1..F10 arithmetic
// cannot reach it.
constexpr std::array<NamedScan, 11> kNamedScans = {{
    {"Up", scan::kUp},
    {"Down", scan::kDown},
    {"Left", scan::kLeft},
    {"Right", scan::kRight},
    {"PgUp", scan::kPgUp},
    {"PgDn", scan::kPgDn},
    {"Home", scan::kHome},
    {"End", scan::kEnd},
    {"Del", scan::kDel},
    {"Ctrl-End", scan::kCtrlEnd},
    {"F11", scan::kF11},
}};

struct NamedChar {
  std::string_view name;
  char character;
};

constexpr std::array<NamedChar, 5> kNamedChars = {{
    {"Enter", kEnter},
    {"Esc", kEsc},
    {"Tab", kTab},
    {"Backspace", kBackspace},
    {"Space", ' '},
}};

// Parses a whole decimal number 0..255 after a prefix ("Ext-117", "Char-1").
std::optional<int> NumberAfter(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  std::string_view digits = text.substr(prefix.size());
  int value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first character that is no digit, so the end check refuses "Ext-12x".
  // It also reads a minus sign, hence the lower bound; 255 is the most one byte of key text holds.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value < 0 ||
      value > 255) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

KeyText Extended(int scan_code) {
  KeyText key(2, '\0');
  // Where char is signed, a code above 127 is stored negative (133 as -123); ScanCode goes through
  // unsigned char to get 133 back.
  key[1] = static_cast<char>(scan_code);
  return key;
}

// Holds for n from 1 to 10 only and does not check it: 11 would give 69, not F11's code.
KeyText FunctionKey(int n) { return Extended(scan::kF1 + n - 1); }

KeyText AltLetter(char letter) {
  const int code = scan::AltOf(letter);
  if (code < 0) return {};
  return Extended(code);
}

char AltLetterOf(int scan_code) {
  // The index in the table is the letter's place in the alphabet: code 16 stands at index 16,
  // which is Q.
  for (size_t i = 0; i < scan::kAltLetters.size(); ++i) {
    if (scan::kAltLetters[i] == scan_code) return static_cast<char>('A' + i);
  }
  return 0;
}

bool IsExtended(const KeyText& key) { return key.size() == 2 && key[0] == '\0'; }

int ScanCode(const KeyText& key) {
  return IsExtended(key) ? static_cast<unsigned char>(key[1]) : -1;
}

std::optional<KeyText> KeyFromName(std::string_view name) {
  // Comes first so that "F" alone is the letter and not the start of a function key name.
  if (name.size() == 1) return KeyText(name);
  for (const NamedChar& named : kNamedChars) {
    if (name == named.name) return KeyText(1, named.character);
  }
  for (const NamedScan& named : kNamedScans) {
    if (name == named.name) return Extended(named.code);
  }
  if (name.size() >= 2 && name[0] == 'F') {
    if (auto n = NumberAfter(name, "F"); n && *n >= 1 && *n <= 10) return FunctionKey(*n);
  }
  if (name.size() == 5 && name.starts_with("Alt-")) {
    // Either case is read, but KeyName gives back the capital: "Alt-q" returns as "Alt-Q". For a
    // non-letter such as "Alt-1" the text is empty and the name ends up unknown.
    KeyText key = AltLetter(name[4]);
    if (!key.empty()) return key;
  }
  if (auto code = NumberAfter(name, "Ext-")) return Extended(*code);
  if (auto code = NumberAfter(name, "Char-")) return KeyText(1, static_cast<char>(*code));
  return std::nullopt;
}

std::string KeyName(const KeyText& key) {
  if (IsExtended(key)) {
    int code = ScanCode(key);
    if (code >= scan::kF1 && code <= scan::kF10) return "F" + std::to_string(code - scan::kF1 + 1);
    for (const NamedScan& named : kNamedScans) {
      if (code == named.code) return std::string(named.name);
    }
    if (char letter = AltLetterOf(code)) return std::string("Alt-") + letter;
    return "Ext-" + std::to_string(code);
  }
  if (key.size() == 1) {
    // Named characters go before the control test, so 13 gives "Enter" and not "Char-13".
    for (const NamedChar& named : kNamedChars) {
      if (key[0] == named.character) return std::string(named.name);
    }
    unsigned char c = static_cast<unsigned char>(key[0]);
    if (c < 32 || c == 127) return "Char-" + std::to_string(c);
    return key;
  }
  // Not a key text: show its bytes so that a failing test says what it saw.
  std::string shown = "Text-";
  // The two characters "ab" show as "Text-97.98.".
  for (unsigned char c : key) shown += std::to_string(c) + ".";
  return shown;
}

Key Key::Of(const KeyText& text) {
  if (IsExtended(text)) return Scan(ScanCode(text));
  if (text.size() == 1) return Character(text[0]);
  return Key();
}

Key Key::Named(std::string_view name) {
  const std::optional<KeyText> text = KeyFromName(name);
  return text ? Of(*text) : Key();
}

KeyText Key::Text() const {
  if (is_scan()) return Extended(code_);
  if (is_character()) return KeyText(1, character());
  return {};
}

// No key has an empty text, which KeyName would show as "Text-", so it is caught first.
std::string Key::Name() const { return none() ? "none" : KeyName(Text()); }

}  // namespace qm::platform
