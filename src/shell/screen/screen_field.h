// One input field of a stored screen: where it lies and the attribute of what is written in it.
#pragma once

#include <cstdint>

namespace qm::screen {

// Stored as 4 bytes in this order. Rows and columns count from 0 (row 0 is the top line);
// the length is 1..80 cells and the field never runs past the right edge.
struct ScreenField {
  uint8_t row = 0;
  uint8_t column = 0;
  uint8_t length = 0;
  uint8_t attribute = 0;
  bool operator==(const ScreenField&) const = default;
};

}  // namespace qm::screen
