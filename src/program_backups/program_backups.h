// The backups the program takes itself: before the changes that clear or zero what cannot be
// typed in again (F6's clearings, the utilities' zeroing walks and corrected totals), and at the
// first start of each business day. Each runs under the program's own lock, with the store quiet.
// A machine without a folders service (program.machine.folders null) takes none.
#pragma once

#include "backup/backup.h"

namespace qm::shell {
class Program;
}

namespace qm::program_backups {

// Where the program's backups go and how many it keeps, as the shop's settings say (by default
// the folder `backups` beside the shop's files, sixty kept).
backup::BackupOptions ProgramBackupOptions(shell::Program& program);

// Writes every committed change back to the files and takes a backup of them. Says nothing. The
// machine must have its folders service.
backup::BackupResult TakeProgramBackup(shell::Program& program, backup::Reason reason);

// Takes a backup before a change. True when the change may go on: the backup was taken, or it
// failed, the clerk was told on the bottom line and answered Y. Any other answer is false, and the
// caller leaves without making the change.
bool BackupBeforeChange(shell::Program& program, backup::Reason reason);

// Start-up: the first start of a business day (no backup of the day's start dated with the
// program's today yet) takes one. A failure is told on the bottom line until a key; the program
// goes on either way.
void DayBackup(shell::Program& program);

}  // namespace qm::program_backups
