// Start-up's look at the sizes and headers of the data files and key files, each against the
// other: a data file shorter than the records its header or its index names (a QMKCUST.DAT of 0
// bytes beside a QMKCUST.KEY naming five customers), a partial record or block, a header of
// another record length. The store's log has been written back by then, so every file is whole
// as the last transaction left it: a file that does not fit was damaged or put back from
// elsewhere, and going on would make it anew or write beside the lost records.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qm::shell {

class Program;
struct FilesRefused;

// One file found damaged: its name and what is wrong, in words ("holds 0 records, but
// QMKCUST.KEY names 5").
struct StoreFileDamage {
  std::string file;
  std::string problem;
};

// Every damage of that kind in the shop's store files, in the order of the files; empty when
// they fit. Files missing, left by a create cut short, or refused by their open (a wrong
// signature, a key file header the store cannot use) are left to the opening sequence, which
// creates, rebuilds or reports them; so is a key file that can only hold the null key beside a
// data file without records (nothing can be lost there). It only reads.
std::vector<StoreFileDamage> StoreFilesThatDoNotFit(platform::FileSystem& files);

// The refusal for those files: each named with its damage, nothing written, and where the last
// backup is (`backups` as the settings give it, the folder beside the files when empty).
FilesRefused StoreFilesRefused(const std::vector<StoreFileDamage>& damage,
                               const std::string& backups);

}  // namespace qm::shell
