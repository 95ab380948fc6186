// Reading and writing record 1 of QMKCNFG.DAT for the activities that speak on the bottom line
// (the configuration, the owner's password, the program's backups, the utilities and the day's
// close), and the row-25 prints they share (prompts and messages over the current screen).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "records/config_record.h"

namespace qm::shell {
class Program;
}

namespace qm::configuration {

// Reads record 1 into the shared ConfigRecord, dropping every change not yet written. When the
// file cannot be read the clerk is told on the bottom line (with a beep, until any key) and the
// shared record stays as it was.
void ReadConfigRecord(shell::Program& program);

// Makes `change` to the shared ConfigRecord (none when empty) and writes it as record 1, forced
// to disk, as one transaction of the record store. True when it is on file. Otherwise nothing of
// it is: the shared record is as it was before `change`, the clerk is told on the bottom line
// (with a beep, until any key), and the answer is false.
bool WriteConfigRecord(shell::Program& program,
                       const std::function<void(records::ConfigRecord&)>& change = {});

// A prompt on row 25: the row blanked (80 blanks from column 1), the text printed from
// `text_column`, the cursor put at `cursor_column` (columns from 1).
void BottomLinePrompt(shell::Program& program, std::string_view text, int text_column,
                      int cursor_column);

// A message on row 25 with a beep, until any key (the key is discarded). The caller puts its
// screen back afterwards.
void TellOnBottomLine(shell::Program& program, std::string_view message);

// Today's system date as MM-DD-YYYY.
std::string TodayText(shell::Program& program);

}  // namespace qm::configuration
