// ClearPageLines.
#include "shell/general_page.h"

#include "shell/program.h"

namespace qm::shell {

// The page must already be showing: the loop blanks fields of whatever screen is current.
void ClearPageLines(Program& program) {
  for (int field = kFirstTextLine; field <= kLastTextLine; ++field) {
    program.screen.ClearField(field);
  }
}

}  // namespace qm::shell
