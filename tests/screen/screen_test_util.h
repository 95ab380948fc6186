// Helpers shared by the screen tests: reading a field or a row back from the console, and the
// screen sources.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "shell/screen/screen_field.h"

namespace qm::screen::testing {

// The characters the console shows in a field's cells.
inline std::string FieldText(const platform::Console& console, const ScreenField& field) {
  std::string text;
  for (int i = 0; i < field.length; ++i) {
    text += static_cast<char>(console.At(field.row, field.column + i).character);
  }
  return text;
}

// True when every cell of the field has the given attribute.
inline bool FieldHasAttribute(const platform::Console& console, const ScreenField& field,
                              uint8_t attribute) {
  for (int i = 0; i < field.length; ++i) {
    if (console.At(field.row, field.column + i).attribute != attribute) return false;
  }
  return true;
}

// A text blank-filled to the given length.
inline std::string Padded(std::string_view text, size_t length) {
  std::string padded(text);
  padded.resize(length, ' ');
  return padded;
}

}  // namespace qm::screen::testing
