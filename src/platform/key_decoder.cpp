// Decoding terminal input into key texts. The cases by terminal family are noted where they
// matter; all of them arrive here through ncurses' terminfo decoding.
#include "platform/key_decoder.h"

#include <curses.h>

#include <array>

#include "platform/cp437.h"

namespace qm::platform {
namespace {

// PC scan codes the backend produces beyond those in keys.h.
constexpr int kScanInsert = 82;
constexpr int kScanShiftTab = 15;
constexpr int kScanF11 = 133;
constexpr int kScanF12 = 134;
constexpr int kScanShiftF1 = 84;  // Shift-F1..F10 are 84..93
constexpr int kScanAlt1 = 120;    // Alt-1..Alt-9, Alt-0 are 120..129

const std::array<FallbackSequence, 11> kFallbacks = {{
    // Home and End as xterm, the Linux console, rxvt and tmux variants send them.
    {"\033[1~", KEY_HOME},
    {"\033[H", KEY_HOME},
    {"\033OH", KEY_HOME},
    {"\033[7~", KEY_HOME},
    {"\033[4~", KEY_END},
    {"\033[F", KEY_END},
    {"\033OF", KEY_END},
    {"\033[8~", KEY_END},
    // Ctrl-End in xterm's modifier form; entries without kEND5 (screen, linux) miss it.
    {"\033[1;5F", -1},
    {"\033[8^", -1},  // rxvt
    // Enter on the numeric keypad in application mode.
    {"\033OM", KEY_ENTER},
}};

}  // namespace

std::span<const FallbackSequence> FallbackSequences() { return kFallbacks; }

int OwnCtrlEndCode() {
  // ncurses numbers the extra keys of the terminal's entry from KEY_MAX + 1 on (Shift-Tab on the
  // Linux console, Ctrl-Down on rxvt...); take the first code that names none of them.
  int code = KEY_MAX + 1;
  while (keyname(code) != nullptr) ++code;
  return code;
}

std::optional<KeyText> DecodeTerminalInput(const TerminalInput& input,
                                           const TerminalKeyCodes& codes, bool utf8) {
  const int v = input.value;
  if (input.is_key_code) {
    if (v >= KEY_F(1) && v <= KEY_F(10)) return FunctionKey(v - KEY_F(0));
    if (v == KEY_F(11)) return Extended(kScanF11);
    if (v == KEY_F(12)) return Extended(kScanF12);
    // xterm and tmux report Shift-F1..F10 as F13..F22.
    if (v >= KEY_F(13) && v <= KEY_F(22)) return Extended(kScanShiftF1 + v - KEY_F(13));
    if (codes.ctrl_end >= 0 && v == codes.ctrl_end) return Extended(scan::kCtrlEnd);
    switch (v) {
      case KEY_UP:
        return Extended(scan::kUp);
      case KEY_DOWN:
        return Extended(scan::kDown);
      case KEY_LEFT:
        return Extended(scan::kLeft);
      case KEY_RIGHT:
        return Extended(scan::kRight);
      case KEY_HOME:
      case KEY_A1:  // keypad 7 without Num Lock
        return Extended(scan::kHome);
      case KEY_END:
      case KEY_C1:  // keypad 1
      case KEY_LL:  // some entries name End "home down"
        return Extended(scan::kEnd);
      case KEY_PPAGE:
      case KEY_A3:  // keypad 9
        return Extended(scan::kPgUp);
      case KEY_NPAGE:
      case KEY_C3:  // keypad 3
        return Extended(scan::kPgDn);
      case KEY_DC:
        return Extended(scan::kDel);
      case KEY_EOL:  // rxvt's entry names its Ctrl-End (ESC [ 8 ^) "clear to end of line"
        return Extended(scan::kCtrlEnd);
      case KEY_IC:
        return Extended(kScanInsert);
      case KEY_BTAB:
        return Extended(kScanShiftTab);
      case KEY_BACKSPACE:
        return KeyText(1, kBackspace);
      case KEY_ENTER:
        return KeyText(1, kEnter);
      default:
        return std::nullopt;  // KEY_RESIZE, KEY_MOUSE and keys a PC keyboard does not have
    }
  }
  // Characters. Backspace arrives as 127 (most terminals) or 8 (Ctrl-H, some consoles); both
  // are the PC's 8. Enter is 13 with nonl(); a line feed is taken as Enter too.
  if (v == 127) return KeyText(1, kBackspace);
  if (v == 10) return KeyText(1, kEnter);
  if (v == 0) return std::nullopt;  // Ctrl-Space: a lone 0 would start an extended key text
  if (v < 0x7F) return KeyText(1, static_cast<char>(v));
  if (!utf8) return std::nullopt;  // high bytes of another locale mean nothing here
  // Only printable characters: the code page's glyphs for control codes (an arrow, a note) must
  // not arrive as Esc, Enter or Backspace.
  if (auto byte = Cp437FromUnicode(static_cast<char32_t>(v));
      byte && *byte >= 0x20 && *byte != 0x7F) {
    return KeyText(1, static_cast<char>(*byte));
  }
  return std::nullopt;
}

std::optional<KeyText> DecodeAltPair(const TerminalInput& after_escape) {
  if (after_escape.is_key_code) return std::nullopt;
  const int v = after_escape.value;
  if ((v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z')) return AltLetter(static_cast<char>(v));
  if (v >= '1' && v <= '9') return Extended(kScanAlt1 + v - '1');
  if (v == '0') return Extended(kScanAlt1 + 9);
  return std::nullopt;
}

}  // namespace qm::platform
