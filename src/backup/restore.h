// Putting a backup back: the backup checked first (a damaged one is refused), the shop's present
// files moved aside into a folder of their own beside them (never deleted), the backup's files
// copied in and synced, and the result checked. The caller holds the shop's lock.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/folders.h"

namespace qm::backup {

inline constexpr const char* kReplacedPrefix = "replaced-";

struct [[nodiscard]] RestoreResult {
  bool restored = false;
  std::string replaced;  // the folder the shop's earlier files were moved into (when there were)
  std::string problem;   // in plain words, when not restored
};

// Restores the backup in backup_folder into shop_folder. On failure the shop's files are as they
// were (moved back where they had been moved aside) and problem says why.
RestoreResult RestoreBackup(platform::Folders& folders, const std::string& backup_folder,
                            const std::string& shop_folder, const platform::DateTime& now);

}  // namespace qm::backup
