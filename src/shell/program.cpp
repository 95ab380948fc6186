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
  wordIndex.Watch(store);
  // A print job ends whenever the program next waits for a key, and a job that did not print is
  // told there. `telling` lives in the hook itself: the keys its messages wait for run the same
  // hook, which then only ends the job.
  //
  // While no key is waiting, the store writes its log back a slice at a time (a few
  // milliseconds each, and a key that arrives waits for the slice under way only), so that the
  // log stays short: no posting has much of a checkpoint to do, nor the quit. Then, as long as
  // no key comes, the word index is built a slice at a time, so that the first search of the run
  // finds it ready.
  Machine* services = &machine;
  store::RecordStore* stored = &store;
  search::WordIndex* words = &wordIndex;
  machine.keyboard.SetBeforeWait([services, stored, words, telling = false]() mutable {
    BeforeKeyWait(services->console, services->keyboard, services->printer, telling);
    while (stored->write_back_pending() && !services->keyboard.KeyPressed()) {
      if (stored->WriteBackSlice() != store::StoreStatus::kOk) break;
    }
    while (!services->keyboard.KeyPressed() && words->BuildStep()) {
    }
  });
}

}  // namespace qm::shell
