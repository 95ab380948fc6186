// The business configuration screen (F9's option 1), and its first set-up at start-up.
#pragma once

namespace qm::shell {
class Program;
}

namespace qm::configuration {

// Screen 6 with the particulars and all totals of record 1, read afresh. With program.ViewOnly
// set it clears the flag and returns at once; otherwise lines 1 to 8 and D can be edited, Alt-S
// writes record 1 and returns, and a key taken by the classifier returns without writing, the
// shared record put back as it was read (nothing unsaved stays in force). A record never set up is
// first taken through the set-up of its particulars, which writes record 1 on Y.
void BusinessConfiguration(shell::Program& program);

}  // namespace qm::configuration
