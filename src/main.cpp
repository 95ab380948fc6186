// Builds the real machine (the shop's files in the current folder, the terminal, the program's
// own clock, printer port 1 as QMK_PRINTER binds it), runs the program on it and gives the
// terminal back as it was before returning the run's exit status.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/printer_port.h"
#include "platform/system_clock.h"
#include "platform/terminal.h"
#include "shell/activities.h"
#include "shell/program.h"
#include "shell/run.h"

namespace {
constexpr int kExitNoTerminal = 2;
}  // namespace

int main() {
  using namespace qm;
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(".");
  std::unique_ptr<platform::Printer> printer = platform::MakePrinterFromEnvironment();
  platform::SystemClock clock;
  platform::Console console;

  std::string error;
  std::unique_ptr<platform::Terminal> terminal = platform::Terminal::Open(console, &error);
  if (!terminal) {
    std::fprintf(stderr, "quillmark: %s\n", error.c_str());
    return kExitNoTerminal;
  }
  int status = 0;
  {
    shell::Program program(shell::Machine{console, *terminal, clock, *printer, *files},
                           shell::StandardActivities());
    status = shell::Run(program);
  }
  terminal.reset();  // the terminal as it was found, before anything else is written
  printer->EndJob();
  return status;
}
