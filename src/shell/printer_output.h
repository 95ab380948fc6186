// What every printed output shares: text sent as code page 437 bytes with CR LF line ends, the
// printer readiness test and the print of the whole text screen.
#pragma once

#include <string_view>

#include "platform/console.h"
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

}  // namespace qm::shell
