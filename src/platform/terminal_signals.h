// Signals while the terminal is taken: termination signals only set a flag that the blocking
// read looks at; a crash puts the terminal back (async-signal-safe) before the signal goes on.
#pragma once

#include <termios.h>

#include <string>

#include "platform/keyboard.h"

namespace qm::platform {

// Installs the handlers (before ncurses starts, so that it keeps its own off them), saving the
// terminal's modes and the byte sequence that resets it for the crash handler.
void InstallTerminalSignals(const termios* saved_modes);
// The reset sequence the crash handler writes (set once ncurses knows the terminal).
void SetCrashResetSequence(const std::string& bytes);
// Puts back the handlers that were there before.
void RemoveTerminalSignals();
// The reason of a termination signal that arrived, if any (it stays set).
bool TerminationRequested(InputEnded::Reason* reason);

}  // namespace qm::platform
