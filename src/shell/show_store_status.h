// The message for a record-store status, or a sentence about one of the shop's files, shown on
// the general page.
#pragma once

#include <string_view>

namespace qm::shell {

class Program;

// Shows the shared status (program.status): the general page with its text lines blank, the
// status number printed at row 10, column 38 (1-based) as " 231 ", and the status text behind its
// leading blanks in text line 7. Waits for any key, then shows again the screen named by
// CurrentScreen (its fields are not repainted: the caller does that); with no valid screen there
// (0 before any entry activity has run) the general page stays.
void ShowStoreStatus(Program& program);

// Shows a sentence about one of the shop's files (one that has no store status, such as
// QMKCNFG.DAT) as ShowStoreStatus shows a status text: the general page with its text lines blank,
// the sentence in text line 7, any key, then the screen named by CurrentScreen again.
void ShowFileMessage(Program& program, std::string_view sentence);

}  // namespace qm::shell
