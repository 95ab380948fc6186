// The restore of a backup: check, move aside, copy in, check again; undone whole on a failure.
#include "backup/restore.h"

#include <memory>
#include <vector>

#include "backup/backup.h"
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

}  // namespace

RestoreResult RestoreBackup(platform::Folders& folders, const std::string& backup_folder,
                            const std::string& shop_folder, const platform::DateTime& now) {
  RestoreResult result;
  if (!folders.IsFolder(backup_folder)) {
    result.problem = backup_folder + " is not a folder";
    return result;
  }
  std::unique_ptr<platform::FileSystem> backup = folders.Files(backup_folder);
  std::unique_ptr<platform::FileSystem> shop = folders.Files(shop_folder);
  const std::vector<store::Finding> findings = check::CheckShop(*backup);
  if (store::HasErrors(findings)) {
    result.problem = "the backup in " + backup_folder + " is damaged; nothing was changed:\n" +
                     check::DescribeFindings(findings);
    return result;
  }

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
    if (!backup->Exists(file)) continue;
    status = CopyFile(*backup, *shop, file);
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
