// Key texts as the program holds them: one character for an ordinary key, or character 0
// followed by the PC scan code for an extended key. Every key has one name ("F2", "Enter",
// "Alt-Q", "a") shared by tests, scripts and the terminal decoder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::platform {

using KeyText = std::string;

// Scan codes of the extended keys the program acts on or the field editor consumes.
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
constexpr int kQuitRequest = 99;  // not a key: the pending code that asks for the quit page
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

}  // namespace qm::platform
