// Storing a backup that shares pieces with the one before it (see backup/piece_list.h): each
// piece of the shop's files is hashed; one whose bytes the previous backup holds under the same
// place is taken from that backup's pack, every other piece is deflated (kept as it is when that
// does not make it smaller) into this backup's own pack. An older pack is hard-linked into the new
// folder when the new backup takes at least half of its bytes; otherwise, and wherever the file
// system has no hard links, the pieces taken from it are copied into the new pack, so that the
// packs a backup keeps alive hold no more than twice what it needs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/folders.h"

namespace qm::backup {

struct ShopFile {
  std::string name;
  uint32_t permissions = 0;
};

// What storing a backup wrote, for the benchmarks and the tests.
struct StoredPieces {
  uint64_t new_bytes = 0;     // stored in the new pack
  uint64_t linked_packs = 0;  // older packs linked in
};

// Stores `files` of `shop` into the folder `partial` (made, empty), the backup being named
// `name`; `previous` is the folder of the newest earlier backup, or empty. Every file written is
// synced, and each piece of the new pack is read back and compared with its hash. kOk, or the
// failure with *problem in words; a previous backup that cannot be read only makes this one
// store every piece itself.
platform::IoStatus StorePieces(platform::Folders& folders, platform::FileSystem& shop,
                               const std::vector<ShopFile>& files, const std::string& previous,
                               const std::string& partial, const std::string& name,
                               std::string* problem, StoredPieces* stored = nullptr);

}  // namespace qm::backup
