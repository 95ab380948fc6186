// Decoding terminal input into keys. The cases by terminal family are noted where they
// matter. Most keys arrive here already decoded by ncurses from the terminal's terminfo entry;
// the sequences an entry does not name (PuTTY or rxvt under TERM=xterm, tmux under TERM=vt100,
// the Linux console's F1-F5) arrive as Esc and bytes and are decoded here from tables.
#include "platform/key_decoder.h"

#include <curses.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/cp437.h"

namespace qm::platform {
namespace {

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

// Escape sequences of the common terminal families, decoded here when the terminal's entry leaves
// them to arrive raw; each stands for what ncurses would deliver for it (a key code, or a
// character for the keypad). The bytes of kFallbacks count too.
struct RawSequence {
  const char* bytes;
  TerminalInput input;
};
constexpr TerminalInput Code(int code) { return {true, code}; }
constexpr TerminalInput Char(char character) { return {false, character}; }

const RawSequence kRawSequences[] = {
    // The "ESC [ n ~" keys of vt220, xterm, the Linux console, rxvt, PuTTY, tmux and screen.
    {"\033[2~", Code(KEY_IC)},
    {"\033[3~", Code(KEY_DC)},
    {"\033[5~", Code(KEY_PPAGE)},
    {"\033[6~", Code(KEY_NPAGE)},
    // F1-F5 as PuTTY (its default), rxvt and old xterms send them.
    {"\033[11~", Code(KEY_F(1))},
    {"\033[12~", Code(KEY_F(2))},
    {"\033[13~", Code(KEY_F(3))},
    {"\033[14~", Code(KEY_F(4))},
    {"\033[15~", Code(KEY_F(5))},
    // F6-F12 in nearly every family (xterm, PuTTY, rxvt, the Linux console, tmux, screen).
    {"\033[17~", Code(KEY_F(6))},
    {"\033[18~", Code(KEY_F(7))},
    {"\033[19~", Code(KEY_F(8))},
    {"\033[20~", Code(KEY_F(9))},
    {"\033[21~", Code(KEY_F(10))},
    {"\033[23~", Code(KEY_F(11))},
    {"\033[24~", Code(KEY_F(12))},
    // F1-F4 as vt100's PF1-PF4, which xterm, tmux and screen send too.
    {"\033OP", Code(KEY_F(1))},
    {"\033OQ", Code(KEY_F(2))},
    {"\033OR", Code(KEY_F(3))},
    {"\033OS", Code(KEY_F(4))},
    // F1-F5 of the Linux console.
    {"\033[[A", Code(KEY_F(1))},
    {"\033[[B", Code(KEY_F(2))},
    {"\033[[C", Code(KEY_F(3))},
    {"\033[[D", Code(KEY_F(4))},
    {"\033[[E", Code(KEY_F(5))},
    // Arrows, in normal and in application cursor mode (every family).
    {"\033[A", Code(KEY_UP)},
    {"\033[B", Code(KEY_DOWN)},
    {"\033[C", Code(KEY_RIGHT)},
    {"\033[D", Code(KEY_LEFT)},
    {"\033OA", Code(KEY_UP)},
    {"\033OB", Code(KEY_DOWN)},
    {"\033OC", Code(KEY_RIGHT)},
    {"\033OD", Code(KEY_LEFT)},
    // Shift-Tab (xterm, PuTTY, tmux, the Linux console).
    {"\033[Z", Code(KEY_BTAB)},
    // The numeric keypad in application mode (vt100, xterm without Num Lock): its characters.
    {"\033Op", Char('0')},
    {"\033Oq", Char('1')},
    {"\033Or", Char('2')},
    {"\033Os", Char('3')},
    {"\033Ot", Char('4')},
    {"\033Ou", Char('5')},
    {"\033Ov", Char('6')},
    {"\033Ow", Char('7')},
    {"\033Ox", Char('8')},
    {"\033Oy", Char('9')},
    {"\033Ol", Char(',')},
    {"\033Om", Char('-')},
    {"\033On", Char('.')},
    {"\033Oj", Char('*')},
    {"\033Ok", Char('+')},
    {"\033Oo", Char('/')},
    {"\033OX", Char('=')},
};

// The longest escape sequence taken as one; anything longer is no key.
constexpr size_t kLongestSequence = 32;

bool IsByte(const TerminalInput& input, int value) {
  return !input.is_key_code && input.value == value;
}

// Where an escape sequence (inputs[0] Esc, inputs[1] '[' or 'O') ends: CSI is ESC [, parameter
// and intermediate bytes 0x20-0x3F, one final byte 0x40-0x7E; SS3 is ESC O in the same form
// (normally just the final byte); the Linux console's F1-F5 are ESC [ [ and a letter.
struct SequenceEnd {
  enum { kWhole, kPartial, kBroken } state;
  size_t length;  // the whole sequence, the part that came, or the part before the breaking input
};
SequenceEnd FindSequenceEnd(std::span<const TerminalInput> inputs) {
  size_t i = 2;
  if (IsByte(inputs[1], '[') && inputs.size() > 2 && IsByte(inputs[2], '[')) i = 3;
  for (; i < inputs.size() && i < kLongestSequence; ++i) {
    const TerminalInput& input = inputs[i];
    if (input.is_key_code) return {SequenceEnd::kBroken, i};
    if (input.value >= 0x40 && input.value <= 0x7E) return {SequenceEnd::kWhole, i + 1};
    // The Linux console's form takes its letter at once; rxvt ends its Shift forms with '$'
    // (ESC [ 7 $ for Shift-Home), which the grammar would read as an intermediate byte.
    if (i == 3 && IsByte(inputs[2], '[')) return {SequenceEnd::kBroken, i};
    if (input.value == '$' && i > 2) return {SequenceEnd::kWhole, i + 1};
    if (input.value < 0x20 || input.value > 0x3F) return {SequenceEnd::kBroken, i};
  }
  if (i >= kLongestSequence) return {SequenceEnd::kBroken, i};
  return {SequenceEnd::kPartial, i};
}

// The key of a whole escape sequence, or nothing when no family's table names it.
std::optional<Key> KeyOfSequence(std::span<const TerminalInput> sequence,
                                 const TerminalKeyCodes& codes, bool utf8) {
  std::string bytes;
  for (const TerminalInput& input : sequence) bytes.push_back(static_cast<char>(input.value));
  for (const FallbackSequence& fallback : kFallbacks) {
    if (bytes != fallback.bytes) continue;
    if (fallback.key_code < 0) return Key::Scan(scan::kCtrlEnd);
    return DecodeTerminalInput(Code(fallback.key_code), codes, utf8);
  }
  for (const RawSequence& raw : kRawSequences) {
    if (bytes == raw.bytes) return DecodeTerminalInput(raw.input, codes, utf8);
  }
  return std::nullopt;
}

constexpr DecodedInputs kNeedMore{};
DecodedInputs Dropped(size_t used) { return {used, std::nullopt, true}; }
DecodedInputs KeyOrBell(size_t used, std::optional<Key> key) {
  return {used, key, !key.has_value()};
}

// Esc and what follows it: Esc alone, Alt with a letter or digit, or an escape sequence.
DecodedInputs DecodeEscape(std::span<const TerminalInput> inputs, bool complete,
                           const TerminalKeyCodes& codes, bool utf8) {
  if (inputs.size() == 1) return complete ? DecodedInputs{1, Key::Character(kEsc)} : kNeedMore;
  const TerminalInput& next = inputs[1];
  if (IsByte(next, '[') || IsByte(next, 'O')) {
    SequenceEnd end = FindSequenceEnd(inputs);
    if (end.state == SequenceEnd::kPartial && !complete) return kNeedMore;
    if (end.state == SequenceEnd::kWhole) {
      return KeyOrBell(end.length, KeyOfSequence(inputs.first(end.length), codes, utf8));
    }
    // ESC O with nothing after it, or with a key of its own after it, is Alt-O.
    if (end.length == 2 && IsByte(next, 'O')) return {2, Key::Alt('O')};
    // A sequence cut short (or Alt-[, which the PC keyboard has no use for): what came of it is
    // dropped, and what broke it in is a key of its own.
    return Dropped(end.length);
  }
  if (auto alt = DecodeAltPair(next)) return {2, alt};
  return {1, Key::Character(kEsc)};
}

// A UTF-8 character from its first byte on: its code point and length, 0 when the bytes make
// none (a stray continuation byte, an overlong form, a surrogate), -1 when more bytes are due.
int Utf8Length(std::span<const TerminalInput> inputs, char32_t* character) {
  const int lead = inputs[0].value;
  int length = 0;
  int low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  char32_t value = static_cast<char32_t>(lead & (0x7F >> length));
  for (int i = 1; i < length; ++i) {
    if (static_cast<size_t>(i) >= inputs.size()) return -1;
    const TerminalInput& input = inputs[static_cast<size_t>(i)];
    const int first = i == 1 ? low : 0x80, last = i == 1 ? high : 0xBF;
    if (input.is_key_code || input.value < first || input.value > last) return 0;
    value = value << 6 | static_cast<char32_t>(input.value & 0x3F);
  }
  *character = value;
  return length;
}

}  // namespace

std::span<const FallbackSequence> FallbackSequences() { return kFallbacks; }

DecodedInputs DecodeInputs(std::span<const TerminalInput> inputs, bool complete,
                           const TerminalKeyCodes& codes, bool utf8) {
  if (inputs.empty()) return kNeedMore;
  const TerminalInput& first = inputs[0];
  // Key codes the PC keyboard has no use for (a mouse event) pass without a bell.
  if (first.is_key_code) return {1, DecodeTerminalInput(first, codes, utf8)};
  if (first.value == kEsc) return DecodeEscape(inputs, complete, codes, utf8);
  // A byte above 127 outside UTF-8 is a Latin-1 character; in UTF-8 it begins a character.
  if (first.value < 0x80 || !utf8) return KeyOrBell(1, DecodeTerminalInput(first, codes, utf8));
  char32_t character = 0;
  const int length = Utf8Length(inputs, &character);
  if (length < 0) return complete ? Dropped(1) : kNeedMore;
  if (length == 0) return Dropped(1);
  return KeyOrBell(static_cast<size_t>(length),
                   DecodeTerminalInput({false, static_cast<int>(character)}, codes, utf8));
}

int OwnCtrlEndCode() {
  // ncurses numbers the extra keys of the terminal's entry from KEY_MAX + 1 on (Shift-Tab on the
  // Linux console, Ctrl-Down on rxvt...); take the first code that names none of them.
  int code = KEY_MAX + 1;
  while (keyname(code) != nullptr) ++code;
  return code;
}

std::optional<Key> DecodeTerminalInput(const TerminalInput& input, const TerminalKeyCodes& codes,
                                       bool utf8) {
  const int v = input.value;
  if (input.is_key_code) {
    if (v >= KEY_F(1) && v <= KEY_F(10)) return key::F(v - KEY_F(0));
    if (v == KEY_F(11)) return Key::Scan(scan::kF11);
    if (v == KEY_F(12)) return Key::Scan(scan::kF12);
    // xterm and tmux report Shift-F1..F10 as F13..F22.
    if (v >= KEY_F(13) && v <= KEY_F(22)) return Key::Scan(scan::kShiftF1 + v - KEY_F(13));
    if (codes.ctrl_end >= 0 && v == codes.ctrl_end) return Key::Scan(scan::kCtrlEnd);
    switch (v) {
      case KEY_UP:
        return Key::Scan(scan::kUp);
      case KEY_DOWN:
        return Key::Scan(scan::kDown);
      case KEY_LEFT:
        return Key::Scan(scan::kLeft);
      case KEY_RIGHT:
        return Key::Scan(scan::kRight);
      case KEY_HOME:
      case KEY_A1:  // keypad 7 without Num Lock
        return Key::Scan(scan::kHome);
      case KEY_END:
      case KEY_C1:  // keypad 1
      case KEY_LL:  // some entries name End "home down"
        return Key::Scan(scan::kEnd);
      case KEY_PPAGE:
      case KEY_A3:  // keypad 9
        return Key::Scan(scan::kPgUp);
      case KEY_NPAGE:
      case KEY_C3:  // keypad 3
        return Key::Scan(scan::kPgDn);
      case KEY_DC:
        return Key::Scan(scan::kDel);
      case KEY_EOL:  // rxvt's entry names its Ctrl-End (ESC [ 8 ^) "clear to end of line"
        return Key::Scan(scan::kCtrlEnd);
      case KEY_IC:
        return Key::Scan(scan::kInsert);
      case KEY_BTAB:
        return Key::Scan(scan::kShiftTab);
      case KEY_BACKSPACE:
        return Key::Character(kBackspace);
      case KEY_ENTER:
        return Key::Character(kEnter);
      default:
        return std::nullopt;  // KEY_RESIZE, KEY_MOUSE and keys a PC keyboard does not have
    }
  }
  // Characters. Backspace arrives as 127 (most terminals) or 8 (Ctrl-H, some consoles); both
  // are the PC's 8. Enter is 13 with nonl(); a line feed is taken as Enter too.
  if (v == 127) return Key::Character(kBackspace);
  if (v == 10) return Key::Character(kEnter);
  if (v == 0) return std::nullopt;  // Ctrl-Space: character 0 is no key of the PC keyboard
  if (v < 0x7F) return Key::Character(static_cast<char>(v));
  // Outside UTF-8 a high byte is taken as Latin-1 (the C locale's terminals send é as 0xE9),
  // whose code points are the byte values.
  const char32_t character = static_cast<char32_t>(utf8 ? v : v & 0xFF);
  // Only printable characters: the code page's glyphs for control codes (an arrow, a note) must
  // not arrive as Esc, Enter or Backspace.
  if (auto byte = Cp437FromUnicode(character); byte && *byte >= 0x20 && *byte != 0x7F) {
    return Key::Character(static_cast<char>(*byte));
  }
  return std::nullopt;
}

std::optional<Key> DecodeAltPair(const TerminalInput& after_escape) {
  if (after_escape.is_key_code) return std::nullopt;
  const int v = after_escape.value;
  if ((v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z')) return Key::Alt(static_cast<char>(v));
  if (v >= '1' && v <= '9') return Key::Scan(scan::kAlt1 + v - '1');
  if (v == '0') return Key::Scan(scan::kAlt1 + 9);
  return std::nullopt;
}

}  // namespace qm::platform
