// The check of QMKCOUNT.DAT, the stock counts, for quillmark-check.
#pragma once

#include <vector>

#include "platform/file_system.h"
#include "store/store_checker.h"

namespace qm::check {

// Findings over the stock counts in `files`, read entry by entry in bounded memory. No file, or
// an empty one, is sound (a shop that never counted has none). Errors: a file that cannot be
// read, a damaged header or entry (named by its offset). A last entry cut short at the end of
// the file (torn) is a warning: the entries before it are sound, that one is lost.
std::vector<store::Finding> CheckCounts(platform::FileSystem& files);

}  // namespace qm::check
