// The console's line input: characters echoed at the cursor until Enter.
#include "platform/line_input.h"

#include <algorithm>

namespace qm::platform {

std::string ReadLine(Console& console, Keyboard& keyboard, int max_length) {
  const int row = console.CursorRow();
  const int start = console.CursorColumn();
  // The line never runs past the right edge: what cannot be shown is not taken.
  const int limit = std::max(0, std::min(max_length, kColumns - start));
  std::string line;
  for (;;) {
    console.SetCursor(row, start + static_cast<int>(line.size()));
    const Key key = keyboard.ReadKey();
    if (!key.is_character()) continue;
    unsigned char c = static_cast<unsigned char>(key.character());
    if (c == kEnter) break;
    if (c == kBackspace || c == 127) {
      if (line.empty()) continue;
      line.pop_back();
      console.Put(row, start + static_cast<int>(line.size()), ' ', kNormalAttribute);
      continue;
    }
    if (c < 32) continue;
    if (static_cast<int>(line.size()) >= limit) {
      console.Bell();
      continue;
    }
    console.Put(row, start + static_cast<int>(line.size()), c, kNormalAttribute);
    line.push_back(static_cast<char>(c));
  }
  console.SetCursor(row, start + static_cast<int>(line.size()));
  return line;
}

}  // namespace qm::platform
