// The field editor's key loop.
#include "shell/screen/field_editor.h"

#include <algorithm>

#include "platform/keys.h"

namespace qm::screen {
namespace {

// The cursor shape while editing: the two bottom scan lines of the character box.
constexpr int kCursorFirstLine = 6;
constexpr int kCursorLastLine = 7;
constexpr uint8_t kDelete = 127;

// Just after the last character of the first `room` that is not a blank; 0 when all are blank.
int LastTyped(const std::string& buffer, int room) {
  int end = room;
  while (end > 0 && buffer[end - 1] == ' ') --end;
  return end;
}

}  // namespace

EditOutcome EditInField(platform::Console& console, platform::Keyboard& keyboard,
                        const ScreenField& field, std::string& buffer, FirstKey first, int width,
                        int keep) {
  namespace scan = platform::scan;
  buffer.resize(kEditWidth, ' ');
  const int length = std::min<int>(field.length, kEditWidth);
  // The text may hold `room` characters; past the field's cells the field scrolls, showing the
  // `length` characters from `shown` on, with the cursor never further than just after them.
  const int room = std::clamp(width == 0 ? length : width, length, kEditWidth);
  // Typing stops where the caller's text ends, even inside the field's cells.
  const int typed_room = std::clamp(keep, 0, room);
  int p = 0;
  int shown = 0;
  // Whether a character typed now replaces the whole text: only until the clerk first moves or
  // erases.
  bool replaces = first == FirstKey::kReplaces;
  auto paint = [&](int at) {
    if (at >= shown && at < shown + length)
      console.Put(field.row, field.column + at - shown, static_cast<uint8_t>(buffer[at]),
                  field.attribute);
  };
  auto show = [&](int at, char character) {
    buffer[at] = character;
    paint(at);
  };
  auto follow_cursor = [&] {
    const int before = shown;
    // As much of the text as the field holds, its end last; the cursor always in view.
    shown = std::clamp(std::max(0, LastTyped(buffer, room) - length), std::max(0, p - length), p);
    if (shown != before)
      for (int at = shown; at < shown + length; ++at) paint(at);
  };

  for (;;) {
    follow_cursor();
    console.SetCursorShape(kCursorFirstLine, kCursorLastLine);
    console.SetCursor(field.row, field.column + p - shown);
    const platform::Key key = keyboard.ReadKey();
    if (key.none()) continue;

    if (key.is_scan()) {
      switch (key.scan_code()) {
        case scan::kDel:
          if (p == 0) {
            console.Bell();
          } else {
            show(--p, ' ');
          }
          break;
        case scan::kLeft:
          if (p == 0) {
            console.Bell();
          } else {
            --p;
          }
          break;
        case scan::kRight:
          if (p == room) {
            console.Bell();
          } else {
            ++p;
          }
          break;
        case scan::kHome:
          p = 0;
          break;
        case scan::kEnd:
          p = std::max(length, LastTyped(buffer, room));
          break;
        case scan::kCtrlEnd:
          for (int at = p; at < room; ++at) show(at, ' ');
          p = std::max(p, length);
          break;
        default:
          return EditOutcome{key, p};
      }
      replaces = false;  // every extended key the editor consumes moves or erases
      continue;
    }
    // A lone character 0 is not a key the keyboard sends; it counts as a control character.
    const uint8_t character = static_cast<uint8_t>(key.character());
    if (character == platform::kEnter || character == platform::kEsc ||
        character == platform::kTab) {
      return EditOutcome{key, p};
    }
    if (character == platform::kBackspace || character == kDelete) {
      replaces = false;
      if (p == 0) {
        console.Bell();
      } else {
        show(--p, ' ');
      }
    } else if (character >= 32) {
      if (replaces) {
        std::fill(buffer.begin(), buffer.end(), ' ');
        for (int at = 0; at < room; ++at) show(at, ' ');
        replaces = false;
      }
      if (p >= typed_room) {
        console.Bell();
      } else {
        show(p++, key.character());
      }
    }
    // Any other control character is ignored without a bell.
  }
}

}  // namespace qm::screen
