// Backups of a shop: a complete, consistent copy of every file of the shop in a folder of its own
// under the backups folder, named by the date and time it was taken and why. A backup is made
// under a hidden temporary name, each file synced, checked as quillmark-check checks a shop, and
// only then renamed to its own name, so that a backup cut short never looks whole.
//
// A backup folder's name: YYYYMMDD-HHMMSS-REASON, with -N after it (N from 2) when a backup of
// that second and reason is there already; REASON is one of the words of kReasons. Only folders
// with such a name are taken for backups, and only those are ever removed. The temporary name is
// the same name after ".partial-".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "settings/settings.h"

namespace qm::backup {

inline constexpr const char* kBackupsFolderName = "backups";
inline constexpr int kDefaultKeep = 60;
inline constexpr const char* kPartialPrefix = ".partial-";

// Where backups go and how many are kept.
struct BackupOptions {
  std::string folder;       // empty: kBackupsFolderName in the shop's folder
  int keep = kDefaultKeep;  // the newest this many are kept (never fewer than 1)
  // Set for a backup taken beside the running program (from a read view of its files): the
  // program may be writing a backup of its own under a temporary name, which is left alone.
  bool beside_program = false;
};

// Why a backup was taken: the last part of its folder's name.
enum class Reason {
  kByHand,            // quillmark-backup
  kDayStart,          // the first start of a business day
  kBeforeClearing,    // before F6 clears totals
  kBeforeZeroing,     // before a utilities option blanks a number in every record
  kBeforeTotalsEdit,  // before the utilities' correction of the stored totals is saved
  kBeforeCount        // before a stock count is applied to the inventory
};
std::string_view ReasonWord(Reason reason);

// Every file of a shop that a backup holds, each copied when it is there: the six, the store's
// log, the last receipt, the sales journal, the stock counts and the shop's settings.
const std::vector<std::string>& BackedUpFiles();

// The folder backups go to for a shop in shop_folder.
std::string BackupsFolder(const std::string& shop_folder, const BackupOptions& options);

// Where the shop's settings put its backups and how many they keep: the `backups` folder beside
// the shop's files unless it is an absolute path, and `backups_keep`.
BackupOptions OptionsOf(const settings::Settings& shop, const std::string& shop_folder);

// "YYYYMMDD-HHMMSS".
std::string Stamp(const platform::DateTime& when);

// True when name is the name of a backup folder (see above).
bool IsBackupName(std::string_view name);

// The backups in folder, oldest first (their names sort by the time they were taken); empty when
// the folder is not there.
std::vector<std::string> ListBackups(platform::Folders& folders, const std::string& folder);

struct [[nodiscard]] BackupResult {
  bool taken = false;
  std::string path;                  // the backup's folder, when taken
  std::string problem;               // in plain words, when not taken
  std::string short_problem;         // the same in a few words, for the bottom line
  std::vector<std::string> removed;  // older backups removed to keep options.keep
};

// Takes a backup of the files of shop_files (the shop in shop_folder). The caller makes sure the
// files are quiet: no transaction open, and in the program a checkpoint taken first. On success
// the backup is in its folder, checked, and older backups beyond options.keep are removed. On
// failure (the backups folder cannot be made or written, the disk is full, a file cannot be read,
// the copy does not check) nothing of the backup is left and problem says why.
BackupResult TakeBackup(platform::Folders& folders, const std::string& shop_folder,
                        platform::FileSystem& shop_files, const BackupOptions& options,
                        Reason reason, const platform::DateTime& now);

// Copies one file from one file system to another (a new file there, given `permissions`
// before any byte is written), synced. The bytes go in pieces of a fixed size, so that a file of
// any size needs no more memory than one piece, and a piece of zero bytes is left as a hole (a
// sparse file stays sparse). kExists when the destination is there already.
platform::IoStatus CopyFile(platform::FileSystem& from, platform::FileSystem& to,
                            const std::string& name, uint32_t permissions);

// What a name that should be a plain file is instead, in a few words ("a symbolic link");
// empty for a regular file.
std::string NotAPlainFile(platform::EntryType type);

// A failure in plain words: the system's own when it gives them, else what the status means.
std::string IoProblem(platform::IoStatus status, const std::string& system_words);
// The same in a few words for the bottom line ("disk full").
std::string ShortIoProblem(platform::IoStatus status);

}  // namespace qm::backup
