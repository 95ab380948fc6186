// The key classifier shared by every activity: function keys choose the next activity (F11 and
// Alt-K the stock menu), Esc and Alt-Q ask for the quit page, Alt-H and H show the help screen.
#pragma once

#include "platform/keys.h"

namespace qm::shell {

class Program;

// Looks at a key the activity does not handle itself, and answers whether it took the key:
// - F1..F10: PendingKey := key; true.
// - F11 or Alt-K: PendingKey := F11 (the stock menu); true.
// - Esc or Alt-Q: PendingKey := QuitRequest; true.
// - Alt-H: key := H (the caller's variable changes), then as H.
// - H or h: shows the help screen and waits for a key, which is discarded; false, and the help
//   screen is still up: the caller puts its own screen back.
// Any other key changes nothing; false. When the key is taken the caller returns to the main loop
// at once.
bool ClassifyKey(Program& program, platform::Key& key);

// The help screen (screen 1), until any key; the key is discarded.
void ShowHelp(Program& program);

// The key that leads to the stock menu: F11, or Alt-K on terminals that keep F11 for themselves.
bool IsStockMenuKey(platform::Key key);
// True for F1..F10 and the stock menu's keys.
bool IsFunctionKey(platform::Key key);
// True when the key asks for help: H, h or Alt-H.
bool IsHelpKey(platform::Key key);

}  // namespace qm::shell
