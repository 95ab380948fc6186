// The shop check's findings on the store's log: a log that cannot be read, a damaged one (whole
// records that cannot be written back), one that belongs to other files, and what a crash leaves
// (a header or a last record cut short).
#pragma once

#include <vector>

#include "store/redo_log.h"
#include "store/store_checker.h"

namespace qm::check {

// The findings for the log as InspectLog saw it. False when nothing can be said of the files as
// the next start finds them (the log is refused, and the start writes nothing).
bool CheckStoreLog(const store::LogContents& log, std::vector<store::Finding>* out);

}  // namespace qm::check
