// The one-line field editor behind InputField and EditField: overtyping, no insert mode; the
// cursor moves over the field's cells and one cell beyond its end. A text allowed to be longer
// than its field scrolls within the field.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/screen/screen_field.h"

namespace qm::screen {

// The edit buffer holds this many characters, the widest field there is.
constexpr int kEditWidth = 80;

// What a character typed as the first key of an edit does to the text already in the field.
enum class FirstKey {
  kOvertypes,  // it overwrites the first cell; the rest of the text stays
  // Before any key that moves the cursor or erases, it blanks the whole text first, so that a
  // new amount typed over a preset is the new amount alone. Once a moving or erasing key has
  // been pressed, typing overwrites in place as usual.
  kReplaces,
};

struct EditOutcome {
  platform::Key key;  // Enter, Esc, Tab, or an extended key the editor does not consume
  int position = 0;   // where the cursor stood when the edit ended, 0..field length (or width)
};

// Edits buffer (kEditWidth characters, its first cells mirroring the field) from position 0 until
// Enter, Esc, Tab or an extended key the editor does not consume. Keys and their effect:
//   character 32..255 except 127  stored at the position and shown; bell at the field's end
//   Backspace (8), 127, Del       back one cell and blank it; bell at the first cell
//   Left / Right                  move one cell; bell at the first cell / after the last
//   Home / End                    to the first cell / just after the last cell
//   Ctrl-End                      blank from the position to the field's end, then go there
//   other characters below 32     ignored
// Before each key the cursor is shown on the field in the two-bottom-line shape. With
// FirstKey::kReplaces a character typed before any of the moving or erasing keys above blanks
// the buffer (all of it) and the field first.
// With `width` greater than the field's length (at most kEditWidth) the text may run on to
// `width` characters: the cell limits above are then those of the text, the field shows the
// part of it where the cursor is, and End goes just after the last character typed (or the
// field's end, if further). A width of 0 is the field's length.
// At most `keep` characters can be typed, the most the caller's text holds: a character typed at
// or past that position rings the bell and is not stored, as at the field's end.
EditOutcome EditInField(platform::Console& console, platform::Keyboard& keyboard,
                        const ScreenField& field, std::string& buffer,
                        FirstKey first = FirstKey::kOvertypes, int width = 0,
                        int keep = kEditWidth);

}  // namespace qm::screen
