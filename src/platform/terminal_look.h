// How a PC text attribute looks on a terminal: colours, or reverse and bold on a monochrome one.
// A pure function, so the mapping is tested without a terminal.
#pragma once

#include <cstdint>

namespace qm::platform {

struct TerminalLook {
  int foreground = 7;  // curses colour number (0..15 where the terminal has 16)
  int background = 0;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool blink = false;
  bool invisible = false;  // foreground equals background on a monochrome screen
};

// The curses colour of PC colour n (0..7): PC orders blue, green, cyan, red, magenta, brown;
// curses orders red, green, yellow, blue, magenta, cyan.
int CursesColour(int pc_colour);

// The look of an attribute on a terminal with the given number of colours (0 = monochrome).
// With 16 or more colours a bright foreground is colours 8-15; with fewer it is bold.
TerminalLook LookOfAttribute(uint8_t attribute, int colours);

}  // namespace qm::platform
