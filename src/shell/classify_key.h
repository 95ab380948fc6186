// The key classifier shared by every activity: function keys choose the next activity, Esc and
// Alt-Q ask for the quit page, Alt-H and H show the help screen.
#pragma once

#include <string>

#include "platform/keys.h"

namespace qm::shell {

class Program;

// Looks at a key the activity does not handle itself. The caller sets `taken` to "" first.
// - F1..F10: PendingKey := key, taken := "Y".
// - Esc or Alt-Q: PendingKey := QuitRequest, taken := "Y".
// - Alt-H: key := H (the caller's variable changes), then as H.
// - H or h: shows the help screen and waits for a key, which is discarded; taken stays as it
//   was, and the help screen is still up: the caller puts its own screen back.
// Any other key changes nothing. When taken is "Y" the caller returns to the main loop at once.
void ClassifyKey(Program& program, platform::Key& key, std::string& taken);

// The help screen (screen 1), until any key; the key is discarded.
void ShowHelp(Program& program);

// True for F1..F10.
bool IsFunctionKey(platform::Key key);
// True when the key asks for help: H, h or Alt-H.
bool IsHelpKey(platform::Key key);

}  // namespace qm::shell
