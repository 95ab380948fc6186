// Keys as the program passes them: a Key value, a character or the PC scan code of an extended
// key, compared against the named keys below. Its text form is one character for an ordinary
// key, or character 0 followed by the scan code for an extended key. Every key has one name
// ("F2", "Enter", "Alt-Q", "a") shared by tests, scripts and the terminal decoder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace qm::platform {

using KeyText = std::string;

// Scan codes of the extended keys the program acts on, the field editor consumes or the terminal
// decoder gives.
namespace scan {
constexpr int kF1 = 59;  // F1..F10 are 59..68
constexpr int kF10 = 68;
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPgUp = 73;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kEnd = 79;
constexpr int kDown = 80;
constexpr int kPgDn = 81;
constexpr int kDel = 83;
constexpr int kCtrlEnd = 117;
constexpr int kInsert = 82;
constexpr int kShiftTab = 15;
constexpr int kF11 = 133;
constexpr int kF12 = 134;
constexpr int kShiftF1 = 84;      // Shift-F1..F10 are 84..93
constexpr int kAlt1 = 120;        // Alt-1..Alt-9, Alt-0 are 120..129
constexpr int kQuitRequest = 99;  // not a key: the pending code that asks for the quit page

// PC scan codes of the Alt-letters, A to Z.
inline constexpr std::array<int, 26> kAltLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                    36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                    31, 20, 22, 47, 17, 45, 21, 44};
// The scan code of Alt with a letter (A-Z or a-z), or -1 for any other character.
constexpr int AltOf(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return -1;
  return kAltLetters[static_cast<size_t>(letter - 'A')];
}
}  // namespace scan

// Ordinary key characters with a name.
constexpr char kEnter = 13;
constexpr char kEsc = 27;
constexpr char kTab = 9;
constexpr char kBackspace = 8;

// The extended key text for a scan code: character 0, then the code.
KeyText Extended(int scan_code);
// F1..F10 as key texts.
KeyText FunctionKey(int n);
// Alt with a letter (a-z or A-Z) as a key text, from the PC scan code table.
KeyText AltLetter(char letter);
// The letter of an Alt-letter scan code, or 0 when the code is not one.
char AltLetterOf(int scan_code);

bool IsExtended(const KeyText& key);
// The scan code of an extended key, or -1.
int ScanCode(const KeyText& key);

// The key text for a name: "F1".."F10", "Up", "Down", "Left", "Right", "PgUp", "PgDn", "Home",
// "End", "Del", "Ctrl-End", "Enter", "Esc", "Tab", "Backspace", "Space", "Alt-A".."Alt-Z", or a
// single character standing for itself. Empty when the name is unknown.
std::optional<KeyText> KeyFromName(std::string_view name);
// The name of a key text (the inverse of KeyFromName; other extended keys as "Ext-<code>").
std::string KeyName(const KeyText& key);

// One key as a value: a character or the scan code of an extended key, never to be taken for
// one another (Esc, character 27, is not the scan code 27). A default Key is no key at all (an
// edit that read none). Its text form is the key text and its name as KeyName gives them.
class Key {
 public:
  constexpr Key() = default;
  static constexpr Key Character(char c) { return Key(Kind::kCharacter, static_cast<uint8_t>(c)); }
  static constexpr Key Scan(int code) { return Key(Kind::kScan, code); }
  static constexpr Key Alt(char letter) { return Scan(scan::AltOf(letter)); }
  // The key of a key text: one character, or character 0 and a scan code; no key otherwise.
  static Key Of(const KeyText& text);
  // The key of a name as KeyFromName reads it ("F2", "Enter", "Alt-Q", "a"); no key otherwise.
  static Key Named(std::string_view name);

  constexpr bool none() const { return kind_ == Kind::kNone; }
  constexpr bool is_character() const { return kind_ == Kind::kCharacter; }
  constexpr bool is_scan() const { return kind_ == Kind::kScan; }
  // The character, or 0 for an extended key or no key.
  constexpr char character() const { return is_character() ? static_cast<char>(code_) : '\0'; }
  // The scan code, or -1 for a character or no key.
  constexpr int scan_code() const { return is_scan() ? code_ : -1; }
  // True for the letter (A-Z or a-z) in either case.
  constexpr bool IsLetter(char letter) const {
    return is_character() && Upper(character()) == Upper(letter) && Upper(letter) >= 'A' &&
           Upper(letter) <= 'Z';
  }
  // F1..F10 as 1..10; 0 for any other key.
  constexpr int function_number() const {
    return is_scan() && code_ >= scan::kF1 && code_ <= scan::kF10 ? code_ - scan::kF1 + 1 : 0;
  }

  // The key text (empty for no key) and the name ("F2", "Enter", "Alt-Q", "a"; "none").
  KeyText Text() const;
  std::string Name() const;

  friend constexpr bool operator==(Key, Key) = default;
  friend bool operator==(Key key, const KeyText& text) { return key == Of(text); }

 private:
  enum class Kind : uint8_t { kNone, kCharacter, kScan };
  static constexpr char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  constexpr Key(Kind kind, int code) : kind_(kind), code_(code) {}
  Kind kind_ = Kind::kNone;
  int code_ = 0;
};

// Shown by its name, so that a failing test says "F2" rather than a number.
inline std::ostream& operator<<(std::ostream& out, Key key) { return out << key.Name(); }

// Every key the program names, as Key values.
namespace key {
inline constexpr Key kEnter = Key::Character(platform::kEnter);
inline constexpr Key kEsc = Key::Character(platform::kEsc);
inline constexpr Key kTab = Key::Character(platform::kTab);
inline constexpr Key kBackspace = Key::Character(platform::kBackspace);
inline constexpr Key kHome = Key::Scan(scan::kHome);
inline constexpr Key kUp = Key::Scan(scan::kUp);
inline constexpr Key kPgUp = Key::Scan(scan::kPgUp);
inline constexpr Key kLeft = Key::Scan(scan::kLeft);
inline constexpr Key kRight = Key::Scan(scan::kRight);
inline constexpr Key kEnd = Key::Scan(scan::kEnd);
inline constexpr Key kDown = Key::Scan(scan::kDown);
inline constexpr Key kPgDn = Key::Scan(scan::kPgDn);
inline constexpr Key kDel = Key::Scan(scan::kDel);
inline constexpr Key kCtrlEnd = Key::Scan(scan::kCtrlEnd);
inline constexpr Key kSpace = Key::Character(' ');
// F1..F10.
constexpr Key F(int n) { return Key::Scan(scan::kF1 + n - 1); }
inline constexpr Key kF1 = F(1);
inline constexpr Key kF2 = F(2);
inline constexpr Key kF3 = F(3);
inline constexpr Key kF4 = F(4);
inline constexpr Key kF5 = F(5);
inline constexpr Key kF6 = F(6);
inline constexpr Key kF7 = F(7);
inline constexpr Key kF8 = F(8);
inline constexpr Key kF9 = F(9);
inline constexpr Key kF10 = F(10);
inline constexpr Key kF11 = Key::Scan(scan::kF11);
}  // namespace key

}  // namespace qm::platform
