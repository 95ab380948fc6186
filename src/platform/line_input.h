// Line input at the cursor with echo, ended by Enter: the console's own line reading, used by a
// few prompts outside the screen engine's fields.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace qm::platform {

// Reads characters at the cursor, echoing each in the normal attribute, until Enter. Backspace
// removes the last character; extended keys and other control characters are ignored. At most
// max_length characters are taken (the bell sounds for more). Returns the text without Enter.
std::string ReadLine(Console& console, Keyboard& keyboard, int max_length = 80);

}  // namespace qm::platform
