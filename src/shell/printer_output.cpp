// Printer output: text lines, the readiness test and the screen print.
#include "shell/printer_output.h"

#include <cstdint>

namespace qm::shell {

namespace {

constexpr uint8_t kBusyBit = 0x80;
constexpr uint8_t kAcknowledgeBit = 0x40;
constexpr uint8_t kReady = 0x90;  // not busy, selected; no paper-out, error or time-out bit

bool Ready(uint8_t status) {
  return static_cast<uint8_t>((status | kBusyBit) & ~kAcknowledgeBit) == kReady;
}

}  // namespace

void PrintText(platform::Printer& printer, std::string_view text) {
  for (char c : text) printer.Send(static_cast<uint8_t>(c));
}

void PrintLine(platform::Printer& printer, std::string_view text) {
  PrintText(printer, text);
  PrintText(printer, "\r\n");
}

bool PrinterReady(platform::Printer& printer, int port) {
  if (port != 1) return false;  // the machine has one parallel port
  if (!Ready(printer.Send(' '))) return false;
  return Ready(printer.Send('\b'));
}

void PrintScreen(const platform::Console& console, platform::Printer& printer) {
  for (int row = 0; row < platform::kRows; ++row) {
    for (int column = 0; column < platform::kColumns; ++column) {
      const uint8_t c = console.At(row, column).character;
      printer.Send(c == 0 ? ' ' : c);
    }
    PrintText(printer, "\r\n");
  }
}

}  // namespace qm::shell
