// One change the clerk makes (an item added, a customer renamed, totals cleared, a walk over a
// file) made as one transaction of the record store, so that all of it is on file or none of it.
#pragma once

#include <functional>

namespace qm::shell {

class Program;

// What became of a change run by MakeChange.
// clang-format off
enum class [[nodiscard]] ChangeEnd {
  kOnFile,      // every step went well and the commit kept them
  kStepFailed,  // a step failed or was refused (and told the clerk itself): nothing is on file
  kNotKept,     // the transaction could not begin (no step ran) or its commit failed and undid
                // every step: nothing is on file, and program.status says why (not told yet)
};
// clang-format on

// Runs `steps`, the store calls and the writes of QMKCNFG.DAT (opened through the store's files)
// of one change, between BeginTransaction and CommitTransaction. `steps` answers true when all of
// them went well; otherwise the transaction is rolled back. The flushes of the change belong in
// `steps` too: they are part of what the commit keeps.
ChangeEnd MakeChange(Program& program, const std::function<bool()>& steps);

}  // namespace qm::shell
