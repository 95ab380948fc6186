// The screen engine: paints the stored screens and writes, blanks and edits the numbered input
// fields of the screen last shown. It is the only way the activities put a framed screen up
// and take typed text in. It writes console cells and reads keys; it never talks to the
// terminal itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/screen/field_editor.h"
#include "shell/screen/screen_field.h"
#include "shell/screen/screen_images.h"

namespace qm::screen {

class ScreenEngine {
 public:
  // Shows the stored screens.
  ScreenEngine(platform::Console& console, platform::Keyboard& keyboard);
  // Shows the images of another table in the same format (tests use hand-made tables). The
  // table must outlive the engine.
  ScreenEngine(platform::Console& console, platform::Keyboard& keyboard,
               std::span<const uint8_t> images);
  ScreenEngine(const ScreenEngine&) = delete;
  ScreenEngine& operator=(const ScreenEngine&) = delete;

  // Paints image `screen` (1-based) over the whole console and makes it the current screen;
  // the cursor does not move. A number with no image does nothing.
  void ShowScreen(int screen);

  // Writes text into the field in its attribute: at most the field's length of it, up to a
  // character 0 if one comes first, blanks after it to the end of the field. The cursor is left
  // just right of the field (which may be column 80).
  void PutField(std::string_view text, int field);

  // Blanks the field, lets the clerk type into it, and returns the key that ended the edit.
  // The destination keeps its length: it receives what the field shows (wherever the cursor
  // stands), then blanks. No more characters can be typed than the destination holds: one more
  // rings the bell.
  platform::Key InputField(std::string& destination, int field);

  // EditField (overtyping) for a text that may run past the field's cells: up to
  // destination.size() characters (at most kEditWidth, at least the field's length). Once the
  // cursor passes the field's end the field scrolls, showing the characters before the cursor.
  // The destination receives the edit as EditField returns it; `first` as for EditField.
  platform::Key EditPastField(std::string& destination, std::string_view initial, int field,
                              FirstKey first = FirstKey::kOvertypes);

  // Fills the field with blanks in its attribute and puts the cursor on its first cell.
  void ClearField(int field);

  // Shows the initial text (up to 80 characters are kept, shown up to the field's length) and
  // lets the clerk edit it in place. The destination keeps its length: it receives the edit
  // buffer up to the farther of the initial text's end and the cursor, then blanks. Returns the
  // key that ended the edit. Typing stops, with the bell, where the destination ends (as at the
  // field's end when the destination is shorter than the field). With FirstKey::kReplaces (the
  // fields of amounts and quantities) a character typed before any moving or erasing key replaces
  // the initial text instead of overwriting its start: the destination then holds what was typed,
  // then blanks.
  platform::Key EditField(std::string& destination, std::string_view initial, int field,
                          FirstKey first = FirstKey::kOvertypes);

  // The image last shown; 0 before the first ShowScreen.
  int CurrentScreen() const { return current_; }
  // Field `field` (1-based) of the current screen; an empty field (length 0) for a number
  // outside 1..FieldCount(). The field operations do nothing for such a number (or before the
  // first ShowScreen), and the edits then read no key and return no key (Key::none()).
  const ScreenField& Field(int field) const;
  int FieldCount() const { return static_cast<int>(fields_.size()); }

 private:
  bool HasField(int field) const { return field >= 1 && field <= FieldCount(); }
  void FillField(const ScreenField& field, std::string_view text);
  platform::Key Edit(std::string& destination, std::string_view initial, int field, FirstKey first,
                     int width);
  // Copies the first `count` characters of the edit buffer into destination, then blanks.
  void ReturnEdit(std::string& destination, int count) const;

  platform::Console& console_;
  platform::Keyboard& keyboard_;
  std::span<const uint8_t> table_;
  // Start of each image, found on the first ShowScreen.
  bool walked_ = false;
  std::vector<std::span<const uint8_t>> image_data_;
  std::vector<std::vector<ScreenField>> image_fields_;
  int current_ = 0;
  std::vector<ScreenField> fields_;
  std::string edit_;  // the edit buffer, kEditWidth characters (field_editor.h)
};

}  // namespace qm::screen
