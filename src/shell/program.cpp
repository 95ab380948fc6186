// The program object: wires the machine's services to the screen engine and the record store.
#include "shell/program.h"

#include <utility>

#include "shell/printer_output.h"

namespace qm::shell {

Program::Program(Machine machine_services, Activities program_activities)
    : machine(machine_services),
      activities(std::move(program_activities)),
      screen(machine.console, machine.keyboard),
      store(machine.files) {
  // A print job ends whenever the program next waits for a key, and a job that did not print is
  // told there. `telling` lives in the hook itself: the keys its messages wait for run the same
  // hook, which then only ends the job.
  Machine* services = &machine;
  machine.keyboard.SetBeforeWait([services, telling = false]() mutable {
    BeforeKeyWait(services->console, services->keyboard, services->printer, telling);
  });
}

}  // namespace qm::shell
