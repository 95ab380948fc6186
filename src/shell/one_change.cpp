// One change of the clerk's as one transaction of the record store.
#include "shell/one_change.h"

#include "shell/program.h"

namespace qm::shell {

ChangeEnd MakeChange(Program& program, const std::function<bool()>& steps) {
  store::RecordStore& store = program.store;
  // Without a transaction the writes of QMKCNFG.DAT would reach the file on their own: when none
  // can begin (a journal that must wait for the next start), nothing is written.
  if (store::StoreStatus begun = store.BeginTransaction(); begun != store::StoreStatus::kOk) {
    program.status = begun;
    return ChangeEnd::kNotKept;
  }
  // A step may wait for the clerk (a message at a limit); should the keyboard end meanwhile, the
  // change is undone before the run closes the files.
  bool done = false;
  try {
    done = steps();
  } catch (...) {
    store.RollbackTransaction();
    throw;
  }
  if (!done) {
    store.RollbackTransaction();
    return ChangeEnd::kStepFailed;
  }
  program.status = store.CommitTransaction();
  return program.status == store::StoreStatus::kOk ? ChangeEnd::kOnFile : ChangeEnd::kNotKept;
}

}  // namespace qm::shell
