// The check of QMKDLVR.DAT for quillmark-check: every entry sound and in its order.
#pragma once

#include <vector>

#include "platform/file_system.h"
#include "store/store_checker.h"

namespace qm::check {

// Findings over the deliveries in `files`. No file, or an empty one, is sound (a shop that never
// received a delivery has none). Errors: a file that cannot be read, and a damaged entry (named
// by its offset): a CRC-32 that does not match, a body without the layout, an entry out of its
// order. A last entry cut short with nothing after it is a warning: what a write torn at the end
// of the file leaves, with every entry before it sound; the program receives no more until the
// file is mended. Read entry by entry, in bounded memory whatever its size.
std::vector<store::Finding> CheckDeliveries(platform::FileSystem& files);

}  // namespace qm::check
