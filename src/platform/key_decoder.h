// Terminal input to keys, as a pure function of what the terminal library delivers: a
// character or a function key code. The terminal backend reads; this file only decides.
#pragma once

#include <optional>
#include <span>

#include "platform/keys.h"

namespace qm::platform {

// One event from the terminal library: a character or a function key code (the library's KEY_
// numbers). The backend reads byte by byte, so a character is a byte 0-255; DecodeTerminalInput
// also takes a whole character, a Unicode code point in a UTF-8 locale.
struct TerminalInput {
  bool is_key_code = false;
  int value = 0;
};

// Key codes that the backend learns when it starts, because they have no fixed number.
struct TerminalKeyCodes {
  int ctrl_end = -1;  // the terminal's kEND5, or the code given to our own fallback sequence
};

// The key of one input, or nothing when the input means no key to the program (a resize, a
// character the code page lacks, a key the PC keyboard has no code for). Outside a UTF-8 locale a
// character above 127 is a Latin-1 byte.
std::optional<Key> DecodeTerminalInput(const TerminalInput& input, const TerminalKeyCodes& codes,
                                       bool utf8);

// Esc followed at once by this input: the Alt key it stands for (Alt-letter, Alt-digit),
// or nothing, when the Esc stands alone and the input is a key of its own.
std::optional<Key> DecodeAltPair(const TerminalInput& after_escape);

// What the first inputs of a burst stand for.
struct DecodedInputs {
  size_t used = 0;         // inputs taken; 0 when they begin a longer input not yet whole
  std::optional<Key> key;  // the key, or nothing when the inputs mean no key
  bool ring = false;       // inputs dropped as meaningless: the clerk should hear it
};

// Decodes the key that the first of these inputs begin: bytes and key codes as the terminal
// library delivers them, read byte by byte. Esc with what follows it at once (Alt-letter, an
// escape sequence the terminal's entry does not name), a UTF-8 character's bytes, and a single
// byte or key code are each one key. An escape sequence that is whole but unknown is swallowed
// whole with a bell; a byte that makes no character is dropped alone with a bell, and what follows
// it is decoded afresh, so nothing typed after it is lost.
// When complete is false and the inputs may be the start of a longer input (a lone Esc, part of
// a sequence or of a character), used is 0: the caller reads what is on its way and calls again,
// with complete true once nothing more came. With complete true and inputs, used is at least 1.
DecodedInputs DecodeInputs(std::span<const TerminalInput> inputs, bool complete,
                           const TerminalKeyCodes& codes, bool utf8);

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
