// Printer port 1 bound to a path: a file, or a character device with or without printer
// status (printer_port.h tells the bindings).
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace qm::platform {

// The printer for a file or device at `path`, opened for each job.
std::unique_ptr<Printer> MakePathPrinter(std::string path);

}  // namespace qm::platform
