// The files a backup holds, read back: from a backup that shares pieces (its QMKBACKUP.LST, see
// backup/piece_list.h) each piece is read from its pack, inflated and compared with its hash; from
// a backup of plain copies (as backups were first taken) the copies themselves. Either way only
// plain files under their own names in the backup's folder are opened, and nothing is written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/folders.h"
#include "store/store_checker.h"

namespace qm::backup {

// The shop's files of the backup in folder, read-only (a create, a write or a remove is refused).
// Null, with *problem in words, when its list of pieces cannot be read or is damaged.
std::unique_ptr<platform::FileSystem> BackupFiles(platform::Folders& folders,
                                                  const std::string& folder, std::string* problem);

struct PieceList;

// The list of pieces of the backup whose folder's files are `folder`; false, with *problem in
// words, when it cannot be read or is damaged.
bool ReadPieceList(platform::FileSystem& folder, PieceList* list, std::string* problem);

// True when folder holds a backup that shares pieces (it has a list of pieces).
bool SharesPieces(platform::Folders& folders, const std::string& folder);

// The permissions each file of such a backup had in the shop, by name.
std::vector<std::pair<std::string, uint32_t>> ListedPermissions(platform::FileSystem& backup);

// The whole check of a backup, as quillmark-check and a restore make it: for a backup that
// shares pieces its list, every pack it names (there, a plain file, of its size) and every piece
// read and compared with its hash (a damaged one named, with the pack it is in: the backups that
// share that pack share the damage); then the files it holds, as quillmark-check checks a shop.
std::vector<store::Finding> CheckBackup(platform::Folders& folders, const std::string& folder);

// The check of a backup just stored: the packs its list names, and every piece of its own pack
// read back and compared with its hash.
std::vector<store::Finding> CheckNewPieces(platform::Folders& folders, const std::string& folder);

}  // namespace qm::backup
