// The program object: wires the machine's services to the screen engine and the record store.
#include "shell/program.h"

#include <utility>

namespace qm::shell {

Program::Program(Machine machine_services, Activities program_activities)
    : machine(machine_services),
      activities(std::move(program_activities)),
      screen(machine.console, machine.keyboard),
      store(machine.files) {
  // A print job ends whenever the program next waits for a key.
  platform::Printer* printer = &machine.printer;
  machine.keyboard.SetBeforeWait([printer] { printer->EndJob(); });
}

platform::KeyText QuitRequest() { return platform::Extended(platform::scan::kQuitRequest); }

}  // namespace qm::shell
