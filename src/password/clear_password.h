// The owner's forgotten password removed from a shop's files at the shell, outside the program:
// record 1 of QMKCNFG.DAT written through the store's transaction, then written back to the files.
#pragma once

#include "store/record_store.h"

namespace qm::password {

enum class PasswordCleared {
  kCleared,       // the password is blanked in the files
  kNoneSet,       // no password was set; nothing was written
  kNotRecovered,  // the store's log could not be written back (store.recovery_problem() says why)
  kNotRead,       // QMKCNFG.DAT could not be opened or read; nothing was written
  kNotWritten,    // the record could not be written or committed; nothing was changed
};

// Recovers the store of the shop in store.files(), then blanks the Password member of record 1 in
// one transaction and writes the commit back to the files, as the program's quit would (a failed
// write-back is done by the next start). The caller holds the shop's lock.
PasswordCleared ClearOwnerPassword(store::RecordStore& store);

}  // namespace qm::password
