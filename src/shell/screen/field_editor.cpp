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

}  // namespace

EditOutcome EditInField(platform::Console& console, platform::Keyboard& keyboard,
                        const ScreenField& field, std::string& buffer, FirstKey first) {
  namespace scan = platform::scan;
  buffer.resize(kEditWidth, ' ');
  const int length = std::min<int>(field.length, kEditWidth);
  int p = 0;
  // Whether a character typed now replaces the whole text: only until the clerk first moves or
  // erases.
  bool replaces = first == FirstKey::kReplaces;
  auto show = [&](int at, char character) {
    buffer[at] = character;
    console.Put(field.row, field.column + at, static_cast<uint8_t>(character), field.attribute);
  };

  for (;;) {
    console.SetCursorShape(kCursorFirstLine, kCursorLastLine);
    console.SetCursor(field.row, field.column + p);
    platform::KeyText key = keyboard.ReadKey();
    if (key.empty()) continue;

    if (platform::IsExtended(key)) {
      switch (platform::ScanCode(key)) {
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
          if (p == length) {
            console.Bell();
          } else {
            ++p;
          }
          break;
        case scan::kHome:
          p = 0;
          break;
        case scan::kEnd:
          p = length;
          break;
        case scan::kCtrlEnd:
          while (p < length) show(p++, ' ');
          break;
        default:
          return EditOutcome{platform::ScanCode(key), p};
      }
      replaces = false;  // every extended key the editor consumes moves or erases
      continue;
    }
    // A lone character 0 is not a key the keyboard sends; it counts as a control character.
    if (key.size() != 1) continue;

    const uint8_t character = static_cast<uint8_t>(key[0]);
    if (character == platform::kEnter || character == platform::kEsc ||
        character == platform::kTab) {
      return EditOutcome{character, p};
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
        for (int at = 0; at < length; ++at) show(at, ' ');
        replaces = false;
      }
      if (p == length) {
        console.Bell();
      } else {
        show(p++, key[0]);
      }
    }
    // Any other control character is ignored without a bell.
  }
}

}  // namespace qm::screen
