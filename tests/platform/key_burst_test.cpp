// Bursts of terminal input to keys: escape sequences of each terminal family that arrive raw,
// Esc against Alt-letter, and typed characters in UTF-8 and in the C locale (Latin-1).
#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace qm::platform {
namespace {

std::vector<TerminalInput> Bytes(const std::string& bytes) {
  std::vector<TerminalInput> inputs;
  for (char byte : bytes) inputs.push_back({false, static_cast<unsigned char>(byte)});
  return inputs;
}

// Feeds a burst as the backend does: one input at a time while the decoder asks for more, and
// "nothing more came" once the burst is used up. The keys by name, "bell" for each ring.
std::string Decode(const std::vector<TerminalInput>& burst, bool utf8 = true) {
  const TerminalKeyCodes codes{600};
  std::vector<TerminalInput> waiting;
  size_t next = 0;
  std::string keys;
  while (next < burst.size() || !waiting.empty()) {
    if (waiting.empty()) waiting.push_back(burst[next++]);
    DecodedInputs decoded = DecodeInputs(waiting, false, codes, utf8);
    while (decoded.used == 0) {
      const bool more = next < burst.size();
      if (more) waiting.push_back(burst[next++]);
      decoded = DecodeInputs(waiting, !more, codes, utf8);
    }
    EXPECT_LE(decoded.used, waiting.size());
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(decoded.used));
    if (decoded.key) keys += (keys.empty() ? "" : " ") + decoded.key->Name();
    if (decoded.ring) keys += keys.empty() ? "bell" : " bell";
  }
  return keys;
}
std::string Decode(const std::string& bytes, bool utf8 = true) {
  return Decode(Bytes(bytes), utf8);
}

struct Case {
  const char* bytes;
  const char* keys;
};

void ExpectAll(const char* family, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(family) + ": ESC" + (c.bytes + 1));
    EXPECT_EQ(Decode(c.bytes), c.keys);
  }
}

TEST(KeyBurstTest, XtermSequences) {
  ExpectAll("xterm", {
                         {"\033OP", "F1"},
                         {"\033OS", "F4"},
                         {"\033[15~", "F5"},
                         {"\033[17~", "F6"},
                         {"\033[21~", "F10"},
                         {"\033[23~", "F11"},
                         {"\033[24~", "Ext-134"},  // F12
                         {"\033[A", "Up"},
                         {"\033OB", "Down"},
                         {"\033[C", "Right"},
                         {"\033OD", "Left"},
                         {"\033[H", "Home"},
                         {"\033OF", "End"},
                         {"\033[2~", "Ext-82"},  // Insert
                         {"\033[3~", "Del"},
                         {"\033[5~", "PgUp"},
                         {"\033[6~", "PgDn"},
                         {"\033[1;5F", "Ctrl-End"},
                         {"\033[1;2P", "bell"},  // Shift-F1: no key
                                                 // here, swallowed whole
                         {"\033[1;5A", "bell"},  // Ctrl-Up
                         {"\033[200~", "bell"},  // the start of a bracketed paste
                         {"\033OM", "Enter"},    // keypad Enter in application mode
                     });
}

TEST(KeyBurstTest, PuttySequences) {
  ExpectAll("PuTTY", {
                         {"\033[11~", "F1"},
                         {"\033[12~", "F2"},
                         {"\033[13~", "F3"},
                         {"\033[14~", "F4"},
                         {"\033[15~", "F5"},
                         {"\033[19~", "F8"},
                         {"\033[1~", "Home"},
                         {"\033[4~", "End"},
                         {"\033[G", "bell"},  // keypad 5 without Num Lock
                     });
}

TEST(KeyBurstTest, Vt100Sequences) {
  // A vt100 has PF1-PF4 only; its terminfo entry names keypad keys as F5-F10, which ncurses
  // decodes itself. Without it, the keypad in application mode gives its characters.
  ExpectAll("vt100", {
                         {"\033OP", "F1"},
                         {"\033OQ", "F2"},
                         {"\033OR", "F3"},
                         {"\033OS", "F4"},
                         {"\033OA", "Up"},
                         {"\033OD", "Left"},
                         {"\033[B", "Down"},
                         {"\033Op", "0"},
                         {"\033Oy", "9"},
                         {"\033On", "."},
                         {"\033Om", "-"},
                         {"\033OM", "Enter"},
                     });
}

TEST(KeyBurstTest, LinuxConsoleSequences) {
  ExpectAll("linux", {
                         {"\033[[A", "F1"},
                         {"\033[[B", "F2"},
                         {"\033[[C", "F3"},
                         {"\033[[D", "F4"},
                         {"\033[[E", "F5"},
                         {"\033[17~", "F6"},
                         {"\033[21~", "F10"},
                         {"\033[1~", "Home"},
                         {"\033[4~", "End"},
                         {"\033[Z", "Ext-15"},    // Shift-Tab
                         {"\033[25~", "bell"},    // Shift-F1
                         {"\033[[Fx", "bell x"},  // no such key: swallowed, the x kept
                         {"\033[[1", "bell 1"},   // not the console's form: the 1 kept
                     });
}

TEST(KeyBurstTest, RxvtSequences) {
  ExpectAll("rxvt", {
                        {"\033[11~", "F1"},
                        {"\033[15~", "F5"},
                        {"\033[7~", "Home"},
                        {"\033[8~", "End"},
                        {"\033[8^", "Ctrl-End"},
                        {"\033[a", "bell"},      // Shift-Up
                        {"\033Oa", "bell"},      // Ctrl-Up
                        {"\033[7$x", "bell x"},  // Shift-Home ends at its '$'
                        {"\033[11^", "bell"},    // Ctrl-F1
                    });
}

TEST(KeyBurstTest, TmuxAndScreenSequences) {
  // What tmux and screen send whatever TERM says inside them (TERM=vt100 included).
  ExpectAll("tmux", {
                        {"\033OP", "F1"},
                        {"\033[15~", "F5"},
                        {"\033[18~", "F7"},
                        {"\033[21~", "F10"},
                        {"\033[1~", "Home"},
                        {"\033[4~", "End"},
                        {"\033[A", "Up"},
                        {"\033OA", "Up"},
                        {"\033[5~", "PgUp"},
                        {"\033[3~", "Del"},
                    });
}

TEST(KeyBurstTest, EscAltLetterAndSequencesInABurst) {
  const Case cases[] = {
      {"\033", "Esc"},
      {"\033q", "Alt-Q"},
      {"\0335", "Ext-124"},  // Alt-5
      {"\033O", "Alt-O"},    // nothing after: Alt-O, not the start of SS3
      {"\033OPx", "F1 x"},
      {"\033\033", "Esc Esc"},
      {"\033.", "Esc ."},
      {"\033[11~abc", "F1 a b c"},      // PuTTY's F1, then the customer's name
      {"\033[21~\033[21~", "F10 F10"},  // tmux under TERM=vt100: F10 twice
      {"a\033[99~b", "a bell b"},       // unknown: swallowed whole, nothing split off as text
      {"\033[", "bell"},                // Alt-[, or a sequence cut off
      {"\033[12", "bell"},
      {"\033[1\033[A", "bell Up"},  // a cut sequence is dropped, the next one kept
      {"\033[1\x01", "bell Char-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes + 1);
    EXPECT_EQ(Decode(c.bytes), c.keys);
  }
  // A sequence longer than any key is no key; the bytes after it are typed again.
  EXPECT_EQ(Decode("\033[" + std::string(40, '1') + "~z"), "bell 1 1 1 1 1 1 1 1 1 1 ~ z");
}

TEST(KeyBurstTest, EscBeforeAKeyCodeStandsAlone) {
  std::vector<TerminalInput> esc_up = Bytes("\033");
  esc_up.push_back({true, KEY_UP});
  EXPECT_EQ(Decode(esc_up), "Esc Up");
  std::vector<TerminalInput> cut = Bytes("\033O");
  cut.push_back({true, KEY_F(2)});
  EXPECT_EQ(Decode(cut), "Alt-O F2");
  std::vector<TerminalInput> broken = Bytes("\033[1");
  broken.push_back({true, KEY_F(2)});
  EXPECT_EQ(Decode(broken), "bell F2");
}

TEST(KeyBurstTest, StartOfALongerInputWaitsForMore) {
  const TerminalKeyCodes codes{};
  for (const char* start : {"\033", "\033O", "\033[", "\033[1", "\033[[", "\xC3", "\xE2\x82"}) {
    SCOPED_TRACE(start + 1);
    EXPECT_EQ(DecodeInputs(Bytes(start), false, codes, true).used, 0u);
    EXPECT_GE(DecodeInputs(Bytes(start), true, codes, true).used, 1u);
  }
  // Alt-letter and a whole sequence need no wait.
  EXPECT_EQ(DecodeInputs(Bytes("\033a"), false, codes, true).used, 2u);
  EXPECT_EQ(DecodeInputs(Bytes("\033[15~"), false, codes, true).used, 5u);
}

TEST(KeyBurstTest, TypedCharactersInUtf8) {
  const Case cases[] = {
      {"ab\xC3\xA9"
       "cd",
       "a b \x82 c d"},                // é is code page 437 byte 0x82
      {"\xC3\xBC", "\x81"},            // ü
      {"\xC2\xA3", "\x9C"},            // £
      {"\xE2\x94\x80", "\xC4"},        // a box line
      {"x\xE2\x82\xACy", "x bell y"},  // the euro sign: not in the code page
      {"a\xE9"
       "cd",
       "a bell c d"},  // a Latin-1 é in a UTF-8 locale
      {"a\x80"
       "b",
       "a bell b"},                        // a stray continuation byte
      {"\xC0\xAF", "bell bell"},           // an overlong form
      {"\xED\xA0\x80", "bell bell bell"},  // a surrogate
      {"\xF0\x9F\x98\x80z", "bell z"},     // outside the code page
      {"ab\xC3", "a b bell"},              // cut off at the end of the burst
      {"\xC3\033q", "bell Alt-Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Decode(c.bytes, true), c.keys);
  }
}

TEST(KeyBurstTest, TypedCharactersInTheCLocale) {
  const Case cases[] = {
      {"ab\xE9"
       "cd",
       "a b \x82 c d"},  // Latin-1 é
      {"\xFC", "\x81"},  // ü
      {"\xA3", "\x9C"},  // £
      {"\xE1\xE9\xED", "\xA0 \x82 \xA1"},
      {"a\x80"
       "b",
       "a bell b"},               // a C1 control: no character
      {"\xC3\xA9", "bell bell"},  // UTF-8 é read as Latin-1: Ã and ©, not in the code page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Decode(c.bytes, false), c.keys);
  }
}

TEST(KeyBurstTest, EveryByteIsAKeyOrARing) {
  // No byte may vanish silently or take its neighbours with it: each one alone, followed by a
  // letter, gives a key or a bell and leaves the letter.
  for (bool utf8 : {true, false}) {
    for (int byte = 1; byte < 256; ++byte) {
      if (byte == 27) continue;  // Esc with a letter is Alt-letter
      SCOPED_TRACE(byte);
      const std::string keys = Decode(std::string(1, static_cast<char>(byte)) + "z", utf8);
      ASSERT_GE(keys.size(), 2u);
      EXPECT_EQ(keys.substr(keys.size() - 2), " z");
    }
  }
}

}  // namespace
}  // namespace qm::platform
