// The restore of a backup: check, move aside, copy in, check again; undone whole on a failure.
#include "backup/restore.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "backup/backup.h"
#include "backup/backup_files.h"
#include "backup/print_commands.h"
#include "check/shop_check.h"

namespace qm::backup {

namespace {

using platform::IoStatus;

// Puts the shop back as it was: the files copied in removed, the ones moved aside moved back,
// and their folder removed when it is empty again. False when a file could not be moved back.
bool PutBack(platform::Folders& folders, platform::FileSystem& shop,
             const std::vector<std::string>& copied, const std::vector<std::string>& moved,
             const std::string& shop_folder, const std::string& replaced) {
  for (const std::string& file : copied) platform::RemoveLeftover(shop, file);
  bool all_back = true;
  for (const std::string& file : moved) {
    if (folders.Rename(replaced + "/" + file, shop_folder + "/" + file) != IoStatus::kOk) {
      all_back = false;
    }
  }
  if (all_back) folders.RemoveLeftoverTree(replaced);
  // Best effort on a way out that already failed: the caller reports that failure.
  static_cast<void>(folders.Sync(shop_folder));
  return all_back;
}

// What a failed restore says of the shop's earlier files once PutBack has run.
std::string AfterPutBack(bool all_back, const std::string& replaced) {
  if (all_back) return "nothing was changed";
  return "the earlier files could not all be put back: they are in " + replaced +
         "; move them back by hand before the program starts";
}

// The permissions of each shop file that is a plain file in folder, by name. Empty, or the entries
// that are something else (each named with what it is), or the failure to look at one.
std::string PlainFiles(platform::Folders& folders, const std::string& folder,
                       std::map<std::string, uint32_t>* permissions) {
  std::string others;
  for (const std::string& file : BackedUpFiles()) {
    platform::Entry entry;
    const IoStatus status = folders.Inspect(folder + "/" + file, &entry);
    if (status == IoStatus::kNotFound) continue;
    if (status != IoStatus::kOk) {
      return "cannot look at " + file + " in " + folder + ": " +
             IoProblem(status, folders.LastError());
    }
    const std::string not_plain = NotAPlainFile(entry.type);
    if (not_plain.empty()) {
      (*permissions)[file] = entry.permissions;
    } else {
      others += (others.empty() ? "" : ", ") + file + " is " + not_plain;
    }
  }
  return others;
}

// The print commands of the backup's settings that the shop's present settings do not name;
// false, with *problem, when either settings file cannot be read.
bool NewPrintCommands(platform::FileSystem& backup, platform::FileSystem& shop,
                      std::vector<std::string>* fresh, std::string* problem) {
  std::vector<std::string> brought;
  std::vector<std::string> present;
  if (!PrintCommands(backup, &brought)) {
    *problem = "the backup's quillmark.conf cannot be read; nothing was changed";
    return false;
  }
  if (!PrintCommands(shop, &present)) {
    *problem = "the shop's quillmark.conf cannot be read; nothing was changed";
    return false;
  }
  fresh->clear();
  for (const std::string& command : brought) {
    if (std::find(present.begin(), present.end(), command) == present.end() &&
        std::find(fresh->begin(), fresh->end(), command) == fresh->end()) {
      fresh->push_back(command);
    }
  }
  return true;
}

}  // namespace

RestoreResult RestoreBackup(platform::Folders& folders, const std::string& backup_folder,
                            const std::string& shop_folder, const platform::DateTime& now,
                            const AcceptPrintCommands& accept) {
  RestoreResult result;
  if (!folders.IsFolder(backup_folder)) {
    result.problem = backup_folder + " is not a folder";
    return result;
  }
  // Only plain files that are in the backup's folder itself are read: a link could lead to any
  // file of the machine, a FIFO or a device could hang or feed anything. Nothing else is opened
  // before this is known.
  std::map<std::string, uint32_t> backup_permissions;
  const std::string others = PlainFiles(folders, backup_folder, &backup_permissions);
  if (SharesPieces(folders, backup_folder)) backup_permissions.clear();
  if (!others.empty()) {
    result.problem = "the backup in " + backup_folder + " is refused: " + others +
                     "; a restore copies only plain files that are in the backup's folder itself;"
                     " nothing was changed";
    return result;
  }
  // A backup that shares pieces names its packs and reads them only as plain files of its own
  // folder; its files are read through its list, each piece compared with its hash.
  std::string unreadable;
  std::unique_ptr<platform::FileSystem> backup = BackupFiles(folders, backup_folder, &unreadable);
  if (!backup) {
    result.problem =
        "the backup in " + backup_folder + " is damaged: " + unreadable + "; nothing was changed";
    return result;
  }
  for (const auto& [file, bits] : ListedPermissions(*backup)) backup_permissions[file] = bits;
  std::unique_ptr<platform::FileSystem> shop = folders.Files(shop_folder);
  const std::vector<store::Finding> findings = CheckBackup(folders, backup_folder);
  if (store::HasErrors(findings)) {
    result.problem = "the backup in " + backup_folder + " is damaged; nothing was changed:\n" +
                     check::DescribeFindings(findings);
    return result;
  }

  // A print command runs at every receipt: one the shop does not have now comes in only when
  // the one restoring says so.
  std::vector<std::string> fresh;
  if (!NewPrintCommands(*backup, *shop, &fresh, &result.problem)) return result;
  if (!fresh.empty() && !(accept && accept(fresh))) {
    result.problem = "the backup's quillmark.conf sets the print command";
    for (size_t i = 0; i < fresh.size(); ++i) {
      result.problem += (i == 0 ? " \"" : ", \"") + Shown(fresh[i]) + "\"";
    }
    result.problem +=
        ", which the shop's settings do not have; it was not accepted, nothing was"
        " changed";
    result.refused_commands = fresh;
    return result;
  }
  // The permissions the restored files keep: the shop's own where it has the file now.
  std::map<std::string, uint32_t> permissions = backup_permissions;
  std::map<std::string, uint32_t> shop_permissions;
  static_cast<void>(PlainFiles(folders, shop_folder, &shop_permissions));
  for (const auto& [file, bits] : shop_permissions) permissions[file] = bits;

  // The shop's present files, moved aside into a folder named by this moment.
  std::string replaced = shop_folder + "/" + kReplacedPrefix + Stamp(now);
  for (int n = 2; folders.IsFolder(replaced); ++n) {
    replaced = shop_folder + "/" + kReplacedPrefix + Stamp(now) + "-" + std::to_string(n);
  }
  std::vector<std::string> moved;
  std::vector<std::string> copied;
  const auto fail = [&](const std::string& what, IoStatus status, const std::string& words) {
    const bool back = PutBack(folders, *shop, copied, moved, shop_folder, replaced);
    result.problem = what + ": " + IoProblem(status, words) + "; " + AfterPutBack(back, replaced);
    return result;
  };
  IoStatus status = folders.Make(replaced);
  if (status != IoStatus::kOk) {
    result.problem = "cannot make " + replaced + ": " + IoProblem(status, folders.LastError()) +
                     "; nothing was changed";
    return result;
  }
  for (const std::string& file : BackedUpFiles()) {
    if (!shop->Exists(file)) continue;
    status = folders.Rename(shop_folder + "/" + file, replaced + "/" + file);
    if (status != IoStatus::kOk)
      return fail("cannot move " + file + " aside", status, folders.LastError());
    moved.push_back(file);
  }
  status = folders.Sync(replaced);
  if (status != IoStatus::kOk)
    return fail("cannot write in " + replaced, status, folders.LastError());

  // The backup's files copied in, each synced, then the folder's names.
  for (const std::string& file : BackedUpFiles()) {
    if (backup_permissions.count(file) == 0) continue;
    status = CopyFile(*backup, *shop, file, permissions[file]);
    if (status != IoStatus::kOk) {
      copied.push_back(file);  // a part may be there
      return fail("cannot copy " + file + " into " + shop_folder, status, shop->LastError());
    }
    copied.push_back(file);
  }
  status = folders.Sync(shop_folder);
  if (status != IoStatus::kOk)
    return fail("cannot write in " + shop_folder, status, folders.LastError());

  // The shop as it now is, checked as quillmark-check would.
  const std::vector<store::Finding> after = check::CheckShop(*shop);
  if (store::HasErrors(after)) {
    const bool back = PutBack(folders, *shop, copied, moved, shop_folder, replaced);
    result.problem =
        "the restored files do not check; " +
        (back ? std::string("the earlier files were put back") : AfterPutBack(back, replaced)) +
        ":\n" + check::DescribeFindings(after);
    return result;
  }
  result.restored = true;
  if (moved.empty()) {
    folders.RemoveLeftoverTree(replaced);
  } else {
    result.replaced = replaced;
  }
  return result;
}

}  // namespace qm::backup
