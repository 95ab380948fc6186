// The F7 activity: sets the program's date and time from two typed fields on the general page.
#pragma once

namespace qm::shell {

class Program;

// Asks for a date (MM-DD-YY) and a time (HH:MM). A character outside the allowed ones, or a
// date or time that is not real, sounds the bell and the page starts over with both fields empty.
// A function key ending a blank date field chooses the next activity; a blank time returns with
// F7 still pending, so the page comes back; a time set makes the cash register come up next.
void ChangeDateTime(Program& program);

}  // namespace qm::shell
