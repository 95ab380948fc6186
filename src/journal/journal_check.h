// The check of QMKSALES.DAT for quillmark-check: every entry sound, the invoice numbers rising,
// and the last of them the configuration record's last invoice number.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "store/store_checker.h"

namespace qm::journal {

// Findings over the journal in `files`. No journal, or an empty one, is sound: a shop from before
// the journal has none until its next posting creates it, and a journal may begin at any invoice
// for the same reason. Errors: a file that cannot be read, a damaged entry (named by its offset
// and the invoice before it), an invoice number not above the one before it, and a last invoice
// number other than `last_invoice_number` (QMKCNFG.DAT's; not compared when nothing is given).
// A gap between two invoice numbers is a warning: entries are missing, none is wrong. The first
// 100 such pairs are named; any more are counted in one finding of each kind ("and 5 more places
// where ..."). The journal is read entry by entry, in bounded memory whatever its size.
std::vector<store::Finding> CheckJournal(platform::FileSystem& files,
                                         std::optional<int32_t> last_invoice_number);

}  // namespace qm::journal
