// Putting a backup back: the backup checked first (a damaged one is refused, and so is one whose
// shop files are anything but plain files in the backup's folder itself), a print command that
// the backup would bring in asked about, the shop's present files moved aside into a folder of
// their own beside them (never deleted), the backup's files copied in and synced, and the result
// checked. The caller holds the shop's lock.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/folders.h"

namespace qm::backup {

inline constexpr const char* kReplacedPrefix = "replaced-";

struct [[nodiscard]] RestoreResult {
  bool restored = false;
  std::string replaced;  // the folder the shop's earlier files were moved into (when there were)
  std::string problem;   // in plain words, when not restored
  // The print commands the backup's settings name that the shop's do not, when they stopped it.
  std::vector<std::string> refused_commands;
};

// Asked with the print commands (`printer = |command` of quillmark.conf) that the backup's
// settings name and the shop's present settings do not; true lets the restore take them.
using AcceptPrintCommands = std::function<bool(const std::vector<std::string>& commands)>;

// Restores the backup in backup_folder into shop_folder. Only regular files under their own names
// in backup_folder are read (no symbolic link is followed, no device or FIFO opened); a backup
// holding a shop file's name as anything else is refused, naming it. A print command the shop does
// not have now is taken only when `accept` (null: never) says so. Each restored file keeps the
// permissions of the shop's file it replaces, or else those it has in the backup. On failure the
// shop's files are as they were (moved back where they had been moved aside) and problem says why.
RestoreResult RestoreBackup(platform::Folders& folders, const std::string& backup_folder,
                            const std::string& shop_folder, const platform::DateTime& now,
                            const AcceptPrintCommands& accept = nullptr);

}  // namespace qm::backup
