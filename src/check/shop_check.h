// The check of a whole shop folder: both data files with their three key files, and the size of
// the configuration file. It only reads: every file is opened read-only (so a read-only copy or a
// user who may only read the files checks as well), and nothing is made or removed. Shared by the
// quillmark-check command and the tests.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "store/store_checker.h"

namespace qm::check {

// Every finding over the six files: a missing file, the store checker's findings for the
// customers (QMKCUST.DAT, QMKCUST.KEY) and the inventory (QMKINVN.DAT, QMKINVN1.KEY,
// QMKINVN2.KEY), each key rebuilt from its record and compared, and QMKCNFG.DAT's size (empty, as
// a new shop leaves it, or exactly one 417-byte record; empty beside item or customer records is
// an error, for the shop's record is lost). When the store's log holds committed
// changes not yet written back, the files are checked as the next start will leave them once it has
// written them (on copies; the folder is not written), with a warning that says so; a log that
// does not belong to the files, or cannot be read, is an error. In a folder with
// the configuration file, a store file missing beside files of its store that hold nothing is a
// warning (the next start creates it). The last receipt and the sales journal are checked too.
// With SettingsCheck::kRead, quillmark.conf, when it is there, is read as the program's start
// reads it (without the environment, which belongs to whoever starts the program): a setting the
// start refuses is an error naming its line and the reason. The copies of the backups leave it
// out, so that a slip in the owner's settings never stops a backup or a restore of the files.
enum class SettingsCheck { kSkip, kRead };
std::vector<store::Finding> CheckShop(platform::FileSystem& files,
                                      SettingsCheck settings = SettingsCheck::kSkip);

// The shop's files as the next start will find them, in memory, for a command that reads them
// without writing: the files of the folder (the six, the store's log, the last receipt, the sales
// journal, quillmark.conf; those that are there) copied into *copies, and the committed changes
// the log still holds written back on the copies. The folder is only read. False, with *problem in
// plain words, when a file cannot be read or the log does not belong to the files or cannot be
// written back.
[[nodiscard]] bool CopyShopAsNextStartFindsIt(platform::FileSystem& folder,
                                              platform::MemoryFileSystem* copies,
                                              std::string* problem);

// The findings in plain words, one a line, then one closing sentence that says whether the
// files are sound.
std::string DescribeFindings(const std::vector<store::Finding>& findings);

}  // namespace qm::check
