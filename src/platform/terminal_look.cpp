// PC attributes as terminal colours and video attributes.
#include "platform/terminal_look.h"

namespace qm::platform {

int CursesColour(int pc_colour) {
  static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[pc_colour & 7];
}

TerminalLook LookOfAttribute(uint8_t attribute, int colours) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  TerminalLook look;
  look.blink = (attribute & 0x80) != 0;
  if (colours <= 0) {
    // A monochrome display: a light background is reverse video, intensity is bold, and the
    // monochrome adapter's underline attribute (blue on black) underlines.
    look.foreground = 7;
    look.background = 0;
    look.reverse = background != 0;
    look.bold = (foreground & 0x08) != 0;
    look.underline = (foreground & 0x07) == 1 && background == 0;
    look.invisible = (foreground & 0x07) == background && !look.bold;
    return look;
  }
  look.background = CursesColour(background);
  look.foreground = CursesColour(foreground);
  if (foreground & 0x08) {
    if (colours >= 16) {
      look.foreground += 8;
    } else {
      look.bold = true;
    }
  }
  return look;
}

}  // namespace qm::platform
