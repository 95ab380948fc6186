// Terminal input to key texts, as a pure function of what the terminal library delivers: a
// character or a function key code. The terminal backend reads; this file only decides.
#pragma once

#include <optional>
#include <span>

#include "platform/keys.h"

namespace qm::platform {

// One event from the terminal library: a character (a Unicode code point in a UTF-8 locale, else
// a byte) or a function key code (the library's KEY_ numbers).
struct TerminalInput {
  bool is_key_code = false;
  int value = 0;
};

// Key codes that the backend learns when it starts, because they have no fixed number.
struct TerminalKeyCodes {
  int ctrl_end = -1;  // the terminal's kEND5, or the code given to our own fallback sequence
};

// The key text of one input, or nothing when the input means no key to the program (a resize, a
// character the code page lacks, a key the PC keyboard has no code for).
std::optional<KeyText> DecodeTerminalInput(const TerminalInput& input,
                                           const TerminalKeyCodes& codes, bool utf8);

// Esc followed at once by this input: the Alt key text it stands for (Alt-letter, Alt-digit),
// or nothing, when the Esc stands alone and the input is a key of its own.
std::optional<KeyText> DecodeAltPair(const TerminalInput& after_escape);

// Escape sequences that some terminals send without describing them in their terminfo entry;
// the backend defines each one whose bytes the entry leaves unbound. key_code -1 means the
// Ctrl-End code of TerminalKeyCodes.
struct FallbackSequence {
  const char* bytes;
  int key_code;
};
std::span<const FallbackSequence> FallbackSequences();

// The code the backend gives Ctrl-End when the terminal describes none.
int OwnCtrlEndCode();

}  // namespace qm::platform
