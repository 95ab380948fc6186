// The destinations printer port 1 can be bound to, chosen by the `printer` setting of
// quillmark.conf or the environment variable QMK_PRINTER (it stands in for the machine's
// parallel port):
//   unset or empty   bytes are appended to LPT1.TXT in the shop's folder (the current folder
//                    unless the program was told another)
//   a path           a file, appended to (created when missing), or a character device such as
//                    /dev/lp0 or /dev/usb/lp0, whose readiness comes from the kernel's status
//   "|command"       each print job is given to the command (run by /bin/sh -c) on its
//                    standard input; the job ends at EndJob, when the program next waits for a
//                    key. The command runs in the background, one job after the other: the
//                    program never waits for it, and a job whose command fails (a non-zero exit,
//                    a command that cannot start or stops reading) is reported afterwards.
// A file or device that cannot be opened or written answers a not-ready status and reports its
// job as failed when it ends (a full disk as such); nothing a printer does ends the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/printer.h"

namespace qm::platform {

constexpr const char* kDefaultPrinterFile = "LPT1.TXT";

// The PC status byte from the raw port status that a parallel port device (/dev/lp*) reports.
uint8_t StatusFromParallelPort(int raw);
// The PC status byte from the USB printer class port status (/dev/usb/lp*): 0x20 paper empty,
// 0x10 selected, 0x08 no error.
uint8_t StatusFromUsbPort(int port_status);

// The printer for a binding text as QMK_PRINTER or the `printer` setting holds it; empty,
// LPT1.TXT in `shop_folder`. A relative path is taken from the current folder.
std::unique_ptr<Printer> MakePrinter(const std::string& binding,
                                     const std::string& shop_folder = ".");

}  // namespace qm::platform
