// The outermost layer of the program: start-up, the main loop on the pending key and the quit
// page, and how a run ends.
#pragma once

#include "platform/keyboard.h"

namespace qm::shell {

class Program;
struct FilesRefused;

// Exit statuses of a run: 0 after Alt-Q on the quit page (7 when a file was untrusted); otherwise
// why the keyboard ended (128 + the signal's number for a hang-up, an interrupt or a termination).
constexpr int kExitQuit = 0;
constexpr int kExitScriptUsedUp = 3;
// The shop's files cannot be used as they are (the store's log could not be written back to them,
// the system will not let the program write one of them, QMKCNFG.DAT is damaged, or the clerk
// would not set up an empty QMKCNFG.DAT anew beside the shop's records, or quillmark.conf holds a
// setting that is unknown or malformed): nothing was written.
constexpr int kExitFilesRefused = 5;
// Alt-Q ended a run that met an untrusted file on the way (a damaged file, a failed read or write):
// the files want a look (quillmark-check) before the next day.
constexpr int kExitDamageMet = 7;
constexpr int kExitHangUp = 128 + 1;
constexpr int kExitInterrupt = 128 + 2;
constexpr int kExitTerminate = 128 + 15;
int ExitStatusFor(platform::InputEnded::Reason reason);

// Runs the program: start-up, then the main loop until Alt-Q on the quit page. When the keyboard
// ends instead (the script is used up, the terminal went away, a termination signal), the closing
// sequence of the stored data runs just as for Alt-Q. Returns the exit status; with
// kExitFilesRefused, *refused (when given) says why, for stderr once the terminal is restored.
int Run(Program& program, FilesRefused* refused = nullptr);

// Start-up: clears the screen, runs the opening sequence of the stored data, reads quillmark.conf
// through the store's files into program.settings (with program.environment over it) and moves
// the clock by its clock_offset, then the first set-up (when the configuration record was read and
// was never set up) and the closing check.
// False when the shop's files could not be opened at all (see OpenStoredData; *refused says why).
bool StartUp(Program& program, FilesRefused* refused = nullptr);

// The main loop: with fewer than two characters pending, F5 becomes the pending key; F1..F10
// run their activity, QuitRequest the quit page. Returns after Alt-Q on the quit page, the
// stored data closed.
void MainLoop(Program& program);

// The quit page: the general page with "Press  Alt Q  to Quit or F1-F9 to Continue" and a beep.
// Alt-Q runs the closing sequence (showing the store status of each file it could not close) and
// answers true; any other extended key makes F5 pending and
// answers false; an ordinary key shows the page again.
bool QuitPage(Program& program);

}  // namespace qm::shell
