// What every printed output shares: text sent as code page 437 bytes with CR LF line ends, the
// printer readiness test, the print of the whole text screen, and telling the clerk of print
// jobs that did not print.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/printer.h"

namespace qm::shell {

// Sends the bytes of the text as they are and leaves the line open (the next print goes on on
// the same line). Status bytes are not looked at: a printer failing while printing never stops
// the program.
void PrintText(platform::Printer& printer, std::string_view text);
// Sends the text and ends the line with CR LF.
void PrintLine(platform::Printer& printer, std::string_view text = {});

// True when the printer on the given parallel port (1 is the first and only one) answered ready
// twice: a blank is sent and its status byte, with bit 7 (busy) forced to 1 and bit 6
// (acknowledge) forced to 0, must be exactly 0x90; then a backspace is sent and tested the same
// way. Each byte is tried once. False after the first failed test, and for any other port.
// The blank and the backspace are real output.
bool PrinterReady(platform::Printer& printer, int port);

// Prints the text screen: 25 rows of 80 characters, each ended by CR LF. A cell holding
// character 0 prints as a blank.
void PrintScreen(const platform::Console& console, platform::Printer& printer);

// A job's name as the clerk reads it: the name given to NameJob, or "print job N".
std::string JobName(const platform::FailedJob& job);

// The prompt-line message for a job that did not print, at most 80 characters:
// "Inventory list 1 NOT printed: disk full...Press Any Key".
std::string UnprintedJobMessage(const platform::FailedJob& job);

// Tells the clerk of each job, one at a time: its message on the bottom row (row 25) with a
// bell, then a wait for any key, after which the row and the cursor are put back exactly as they
// were. Nothing else on the screen changes. Should the keyboard go away (InputEnded), the row
// is put back and the exception goes on.
void TellUnprintedJobs(platform::Console& console, platform::Keyboard& keyboard,
                       const std::vector<platform::FailedJob>& jobs);

// What the program does before every wait for a key: ends the print job in progress, then tells
// of the jobs that failed since the last wait (a background print command's failure shows at the
// first wait after it is known). The keys read for those messages do not tell again.
void BeforeKeyWait(platform::Console& console, platform::Keyboard& keyboard,
                   platform::Printer& printer, bool& telling);

}  // namespace qm::shell
