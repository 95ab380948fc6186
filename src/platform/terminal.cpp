// The terminal backend on ncursesw: painting the console, reading keys, and giving the terminal
// back on every way out (destructor, termination signals via the main loop, crash handler).

#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/terminal_look.h"
#include "platform/terminal_signals.h"

#undef Read  // term.h is generous with macros

namespace qm::platform {
namespace {

// How long the blocking read waits before it looks at the signal flag again. ncurses may retry
// a read that a signal interrupted, so the flag is also polled.
constexpr int kReadSliceMs = 200;
// ncurses' wait for the rest of an escape sequence; a lone Esc arrives after it.
constexpr int kEscapeDelayMs = 25;
// After an Esc, how long the letter of an Alt-letter may take (it is normally already there).
constexpr int kAltFollowerMs = 10;
// How long the rest of an escape sequence or a UTF-8 character may take once it has begun.
constexpr int kRestFollowerMs = 50;
// Real xterm's "meta sends escape": Alt-letter arrives as Esc + letter, not with the high bit.
constexpr const char* kMetaSendsEscapeOn = "\033[?1036h";
constexpr const char* kMetaSendsEscapeOff = "\033[?1036l";

bool g_open = false;  // one terminal at a time

std::string Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

void WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t count = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (count <= 0) return;
    done += static_cast<size_t>(count);
  }
}

// The line-drawing fallback outside a UTF-8 locale: box characters as the terminal's
// alternate character set, the rest as the nearest ASCII. Single and double lines share one
// alternate character, so do the shades, the blocks and the arrows of each direction. The
// table is read at each call: curses fills in the ACS values only once the terminal is open.
chtype AcsOf(uint8_t byte) {
  const std::pair<std::string_view, chtype> groups[] = {
      {"\xB3\xBA", ACS_VLINE},
      {"\xC4\xCD", ACS_HLINE},
      {"\xDA\xC9\xD5\xD6", ACS_ULCORNER},
      {"\xBF\xBB\xB8\xB7", ACS_URCORNER},
      {"\xC0\xC8\xD4\xD3", ACS_LLCORNER},
      {"\xD9\xBC\xBE\xBD", ACS_LRCORNER},
      {"\xC3\xCC\xC6\xC7", ACS_LTEE},
      {"\xB4\xB9\xB5\xB6", ACS_RTEE},
      {"\xC2\xCB\xD1\xD2", ACS_TTEE},
      {"\xC1\xCA\xCF\xD0", ACS_BTEE},
      {"\xC5\xCE\xD7\xD8", ACS_PLUS},
      {"\xB0\xB1\xB2", ACS_CKBOARD},
      {"\xDB\xDC\xDD\xDE\xDF\xFE", ACS_BLOCK},
      {"\x18\x1E", ACS_UARROW},
      {"\x19\x1F", ACS_DARROW},
      {"\x1A\x10", ACS_RARROW},
      {"\x1B\x11", ACS_LARROW},
      {"\xF8", ACS_DEGREE},
      {"\xF1", ACS_PLMINUS},
      {"\xF9\xFA\x07", ACS_BULLET},
  };
  for (const auto& [bytes, acs] : groups) {
    if (bytes.find(static_cast<char>(byte)) != std::string_view::npos) return acs;
  }
  if (byte >= 0x20 && byte < 0x7F) return byte;
  return byte == 0x00 || byte == 0xFF ? ' ' : '?';
}

// The key codes that differ between terminals, once the terminal is open. Ctrl-End has no fixed
// key code: the entry's kEND5 where it has one, else a code of our own. The Home, End and
// Ctrl-End sequences the entry lacks are defined as keys.
TerminalKeyCodes DefineKeyCodes() {
  TerminalKeyCodes codes;
  std::string ctrl_end = Capability("kEND5");
  if (!ctrl_end.empty() && key_defined(ctrl_end.c_str()) > 0) {
    codes.ctrl_end = key_defined(ctrl_end.c_str());
  } else {
    codes.ctrl_end = OwnCtrlEndCode();
  }
  for (const FallbackSequence& fallback : FallbackSequences()) {
    if (key_defined(fallback.bytes) != 0) continue;
    define_key(fallback.bytes, fallback.key_code < 0 ? codes.ctrl_end : fallback.key_code);
  }
  return codes;
}

// What the crash handler writes: meta sends escape off again where it was turned on, then leave
// the alternate screen, plain video, a visible cursor.
std::string CrashResetSequence(bool meta_escape) {
  std::string reset = meta_escape ? kMetaSendsEscapeOff : "";
  reset += Capability("sgr0") + Capability("cnorm") + Capability("rmcup") + "\r\n";
  return reset;
}

}  // namespace

struct Terminal::State {
  Console& console;
  SCREEN* screen = nullptr;
  bool utf8 = false;
  int colours = 0;  // 0: monochrome
  TerminalKeyCodes codes;
  bool meta_escape = false;
  std::map<int, short> pairs;  // (foreground << 8 | background) -> colour pair
  short next_pair = 1;
  uint64_t painted_generation = ~uint64_t{0};
  bool too_small_shown = false;
  std::deque<Key> pending;
  std::vector<TerminalInput> waiting;  // read from the library, not yet decoded
  int fast_errors = 0;

  explicit State(Console& shown) : console(shown) {}

  short PairOf(const TerminalLook& look) {
    if (colours <= 0) return 0;
    if (look.foreground == COLOR_WHITE && look.background == COLOR_BLACK) return 0;
    int key = look.foreground << 8 | look.background;
    auto found = pairs.find(key);
    if (found != pairs.end()) return found->second;
    if (next_pair >= COLOR_PAIRS) return 0;  // out of pairs: the normal colours
    short pair = next_pair++;
    init_pair(pair, static_cast<short>(look.foreground), static_cast<short>(look.background));
    pairs[key] = pair;
    return pair;
  }

  void Paint() {
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        Cell cell = console.At(row, column);
        TerminalLook look = LookOfAttribute(cell.attribute, colours);
        attr_t attributes = A_NORMAL;
        if (look.bold) attributes |= A_BOLD;
        if (look.reverse) attributes |= A_REVERSE;
        if (look.underline) attributes |= A_UNDERLINE;
        if (look.blink) attributes |= A_BLINK;
        uint8_t character = look.invisible ? ' ' : cell.character;
        short pair = PairOf(look);
        if (utf8) {
          wchar_t text[2] = {static_cast<wchar_t>(UnicodeFromCp437(character)), L'\0'};
          cchar_t shown;
          setcchar(&shown, text, attributes, pair, nullptr);
          mvadd_wch(row, column, &shown);
        } else {
          mvaddch(row, column, AcsOf(character) | attributes | COLOR_PAIR(pair));
        }
      }
    }
    painted_generation = console.Generation();
  }

  bool LargeEnough() const { return LINES >= kRows && COLS >= kColumns; }

  void ShowTooSmall() {
    erase();
    attrset(A_NORMAL);
    mvaddstr(0, 0, "This terminal is too small.");
    mvprintw(1, 0, "It needs 80 x 25; it has %d x %d.", COLS, LINES);
    mvaddstr(2, 0, "Please enlarge it.");
    curs_set(0);
    refresh();
    too_small_shown = true;
  }

  void Show() {
    if (!LargeEnough()) {
      ShowTooSmall();
      return;
    }
    if (too_small_shown) {
      too_small_shown = false;
      clearok(curscr, TRUE);
      painted_generation = ~uint64_t{0};
    }
    if (painted_generation != console.Generation()) Paint();
    if (console.CursorVisible()) {
      curs_set(console.CursorFirstLine() <= 3 ? 2 : 1);
      int column = console.CursorColumn() < kColumns ? console.CursorColumn() : kColumns - 1;
      move(console.CursorRow(), column);
    } else {
      curs_set(0);
    }
    if (console.TakePendingBells() > 0) beep();
    refresh();
  }

  void ThrowIfEnded() {
    InputEnded::Reason reason;
    if (TerminationRequested(&reason)) throw InputEnded(reason);
  }

  // One input within timeout_ms; false when none came. Throws when the terminal has gone.
  // Characters are read byte by byte (wgetch, not get_wch): the decoder puts UTF-8 together
  // itself, so that a byte that makes no character in the locale costs that byte alone, where
  // get_wch would swallow the bytes after it.
  bool ReadInput(int timeout_ms, TerminalInput* input) {
    auto start = std::chrono::steady_clock::now();
    timeout(timeout_ms);
    int result = getch();
    if (result == ERR) {
      // Either the time ran out or the terminal is gone; a hang-up shows in poll, an end of
      // input as reads that fail at once again and again.
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (::poll(&in, 1, 0) > 0 && (in.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        throw InputEnded(InputEnded::Reason::kHangUp);
      }
      auto waited = std::chrono::steady_clock::now() - start;
      if (timeout_ms > 0 && waited < std::chrono::milliseconds(timeout_ms / 2)) {
        if (++fast_errors > 50) throw InputEnded(InputEnded::Reason::kHangUp);
      } else {
        fast_errors = 0;
      }
      return false;
    }
    fast_errors = 0;
    input->is_key_code = result >= KEY_MIN;
    input->value = result;
    return true;
  }

  // Decodes the key that the waiting inputs begin, reading what is already on its way of an Esc
  // pair, an escape sequence or a UTF-8 character. Inputs after that key stay waiting.
  std::optional<Key> DecodeWaiting() {
    if (waiting.front().is_key_code && waiting.front().value == KEY_RESIZE) {
      waiting.erase(waiting.begin());
      clearok(curscr, TRUE);
      painted_generation = ~uint64_t{0};
      Show();
      return std::nullopt;
    }
    DecodedInputs decoded = DecodeInputs(waiting, false, codes, utf8);
    while (decoded.used == 0) {
      // The letter of an Alt-letter comes at once; once a sequence or a character has begun,
      // its rest may take a little longer (a slow link).
      TerminalInput next;
      const bool more = ReadInput(waiting.size() == 1 ? kAltFollowerMs : kRestFollowerMs, &next);
      if (more) waiting.push_back(next);
      decoded = DecodeInputs(waiting, !more, codes, utf8);
    }
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(decoded.used));
    if (decoded.ring) beep();
    return decoded.key;
  }

  // Waits up to timeout_ms for one key; while the terminal is too small, keys are dropped.
  std::optional<Key> NextKey(int timeout_ms) {
    ThrowIfEnded();
    if (!pending.empty()) {
      const Key key = pending.front();
      pending.pop_front();
      return key;
    }
    Show();
    if (waiting.empty()) {
      TerminalInput input;
      if (!ReadInput(timeout_ms, &input)) return std::nullopt;
      waiting.push_back(input);
    }
    std::optional<Key> key = DecodeWaiting();
    if (key && !LargeEnough()) {
      beep();
      return std::nullopt;
    }
    return key;
  }
};

std::unique_ptr<Terminal> Terminal::Open(Console& console, std::string* error) {
  if (g_open) {
    if (error) *error = "the terminal is already in use";
    return nullptr;
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    if (error) *error = "standard input and output must be a terminal";
    return nullptr;
  }
  termios saved{};
  bool have_modes = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  // Our handlers go in first, so that ncurses leaves SIGINT and SIGTERM to us.
  InstallTerminalSignals(have_modes ? &saved : nullptr);
  std::setlocale(LC_CTYPE, "");

  auto state = std::make_unique<State>(console);
  state->screen = newterm(nullptr, stdout, stdin);
  if (state->screen == nullptr) {
    RemoveTerminalSignals();
    if (error) *error = "the terminal type is unknown (check TERM)";
    return nullptr;
  }
  set_term(state->screen);
  state->utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  if (has_colors()) {
    start_color();
    state->colours = COLORS;
  }
  console.SetMonochrome(state->colours <= 0);

  state->codes = DefineKeyCodes();

  const char* term = std::getenv("TERM");
  state->meta_escape = term != nullptr && std::strstr(term, "xterm") != nullptr;
  if (state->meta_escape) {
    std::fflush(stdout);
    WriteAll(kMetaSendsEscapeOn);
  }
  SetCrashResetSequence(CrashResetSequence(state->meta_escape));

  g_open = true;
  return std::unique_ptr<Terminal>(new Terminal(std::move(state)));
}

Terminal::Terminal(std::unique_ptr<State> state) : state_(std::move(state)) {}

Terminal::~Terminal() {
  if (!state_) return;
  curs_set(1);
  endwin();
  if (state_->meta_escape) WriteAll(kMetaSendsEscapeOff);
  delscreen(state_->screen);
  RemoveTerminalSignals();
  g_open = false;
}

void Terminal::Show() { state_->Show(); }

bool Terminal::KeyPressed() {
  InputEnded::Reason reason;
  if (TerminationRequested(&reason)) return true;
  if (!state_->pending.empty()) return true;
  state_->Show();
  if (state_->waiting.empty()) {
    TerminalInput input;
    if (!state_->ReadInput(5, &input)) return false;
    state_->waiting.push_back(input);
  }
  if (auto key = state_->DecodeWaiting()) {
    state_->pending.push_back(*key);
    return true;
  }
  return false;
}

Key Terminal::Read() {
  for (;;) {
    if (auto key = state_->NextKey(kReadSliceMs)) return *key;
  }
}

}  // namespace qm::platform
