// Messages on the bottom row that wait for any key and then put the row back as it was: a print
// job that did not print, a file that is full, a setting that could not be kept.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace qm::shell {

class Program;

// Shows the message (cut to 80 characters) on row 25 with a bell, waits for any key, then puts
// the row and the cursor back exactly as they were; nothing else on the screen changes. Should
// the keyboard go away (InputEnded), the row is put back and the exception goes on.
void TellOnBottomRow(platform::Console& console, platform::Keyboard& keyboard,
                     std::string_view message);

// The refusal of an Add at a file's limit: "File full: 1001 items (item_limit in
// quillmark.conf)...Press Any Key".
std::string FileFullMessage(int limit, std::string_view records, std::string_view setting);
// Tells it on the bottom row; its bell is the beep of the refusal.
void TellFileFull(Program& program, int limit, std::string_view records, std::string_view setting);

}  // namespace qm::shell
