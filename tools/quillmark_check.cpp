// quillmark-check [--quiet] [--repair] [--shop FOLDER | FOLDER]: checks the shop's files (the
// six, the store's log, the last receipt, the sales journal and the settings file) in FOLDER (the
// current folder by default) without changing them; with --repair it first rebuilds, as the
// program's start does, a key file lost beside the records it indexes. Exit status 0 when they
// are sound (warnings allowed), 1 when they are damaged or missing, 2 when they cannot be checked
// now (another command has them, or --repair while the program runs), the command line is wrong
// or FOLDER is not there. While the program runs, the check reads a view of its files.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "backup/backup_files.h"
#include "check/shop_check.h"
#include "cli/exit_status.h"
#include "cli/shop_command.h"
#include "cli/take_shop_lock.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/system_clock.h"
#include "shop_stores/shop_stores.h"
#include "store/key_rebuild.h"
#include "store/read_view.h"
#include "store/record_store.h"

namespace {

using qm::cli::kExitDone;    // sound
using qm::cli::kExitFailed;  // damaged or missing
using qm::cli::kExitUsage;   // not checked

constexpr const char* kProgram = "quillmark-check";
constexpr const char* kUsage =
    "usage: quillmark-check [--quiet] [--repair] [FOLDER]\n"
    "       quillmark-check [--quiet] [--repair] --shop FOLDER\n"
    "Checks the shop's files in FOLDER (default: the current folder) and changes nothing:\n"
    "the six data and key files, QMKSTORE.LOG, the last receipt QMKRCPT.DAT, the sales\n"
    "journal QMKSALES.DAT and the settings in quillmark.conf. FOLDER may be a backup: its\n"
    "pieces are read and compared with their checksums, then its files are checked.\n"
    "  --quiet, -q     say nothing; only the exit status tells\n"
    "  --repair        first rebuilds each key file that is missing, empty or damaged beside\n"
    "                  a data file holding records (a damaged one is kept as NAME.damaged-\n"
    "                  YYYYMMDD-HHMMSS). Data files and QMKCNFG.DAT are never changed: they come\n"
    "                  back from a backup.\n"
    "  --shop FOLDER   the shop's folder (it must exist)\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "While the program runs on the shop, the files are checked as they stand with every\n"
    "change committed so far (not with --repair, which waits until the program has ended).\n"
    "Exit status: 0 sound, 1 damaged or missing, 2 not checked (another command has the\n"
    "shop, --repair while the program runs, a wrong command line, or no such folder).\n"
    "See man quillmark-check.\n";

// --repair: writes back what the store's log holds, rebuilds the lost key files in one
// transaction and writes them to the files, telling what was done. False when the files could
// not be repaired (the reason was told); the check that follows then says what stands.
bool Repair(qm::platform::FileSystem& files, bool quiet) {
  using namespace qm;
  store::RecordStore store(files);
  if (store.Recover() != store::StoreStatus::kOk) {
    if (!quiet) std::printf("Nothing was repaired: %s\n", store.recovery_problem().c_str());
    return false;
  }
  const store::RebuildOutcome outcome = store::RebuildLostIndexes(
      files, store, shop_stores::ShopStores(), store::DamagedStamp(platform::HostLocalTime()));
  const store::StoreStatus written = store.Checkpoint();
  if (!quiet) {
    for (const std::string& line : store::DescribeRebuild(outcome))
      std::printf("%s\n", line.c_str());
    if (outcome.rebuilt.empty() && outcome.status == store::StoreStatus::kOk) {
      std::printf("No key file needed rebuilding.\n");
    }
  }
  return outcome.status == store::StoreStatus::kOk && written == store::StoreStatus::kOk;
}

// The check of a shop the program runs on, through a read view of its files.
int CheckRunning(const std::string& folder, bool quiet) {
  using namespace qm;
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
  for (int attempt = 0; attempt < store::kViewAttempts; ++attempt) {
    store::ReadView view;
    std::string problem;
    if (!view.Take(*files, &problem)) {
      if (!quiet) std::printf("Nothing was checked: %s\n", problem.c_str());
      return kExitUsage;
    }
    const std::vector<store::Finding> findings =
        check::CheckShop(view, check::SettingsCheck::kRead);
    if (view.broken()) continue;
    if (!quiet) {
      std::printf(
          "The program runs on the shop: its files were checked as they stand with the %lld "
          "changes committed so far.\n",
          static_cast<long long>(view.transactions()));
      std::fputs(check::DescribeFindings(findings).c_str(), stdout);
    }
    return store::HasErrors(findings) ? kExitFailed : kExitDone;
  }
  if (!quiet) {
    std::printf(
        "Nothing was checked: the program wrote its changes back to the files each time "
        "they were read (%d times); try again in a moment.\n",
        store::kViewAttempts);
  }
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  cli::CommandLine line;
  if (std::optional<int> ended = cli::StartShopCommand(
          argc, argv, kProgram, kUsage, {.flags = {"--quiet", "-q", "--repair"}}, &line)) {
    return *ended;
  }
  const bool quiet = line.Has("--quiet") || line.Has("-q");
  const bool repair = line.Has("--repair");
  const std::string& folder = line.shop.path;

  // A backup that shares pieces is checked through its list, every piece read; it is never
  // written, so there is nothing to repair in it and no lock to take.
  if (backup::SharesPieces(platform::RealFolders(), folder)) {
    if (repair) {
      if (!quiet)
        std::printf("%s is a backup: a backup is never changed; nothing was done\n",
                    folder.c_str());
      return kExitUsage;
    }
    const std::vector<store::Finding> findings =
        backup::CheckBackup(platform::RealFolders(), folder);
    if (!quiet) std::fputs(check::DescribeFindings(findings).c_str(), stdout);
    return store::HasErrors(findings) ? kExitFailed : kExitDone;
  }

  // Holding the lock keeps the program from starting in the middle of the check. While the
  // program runs, the check reads a view of its files instead (every change committed before it,
  // none in part), taken again when the program's write-back broke it during the check.
  const cli::ShopLockAnswer lock = cli::TakeShopLock(folder);
  if (cli::ProgramHasTheShop(lock) && !repair) return CheckRunning(folder, quiet);
  if (lock.access == cli::ShopAccess::kCannotOpen) {
    if (!quiet) std::printf("%s: cannot open the folder: %s\n", folder.c_str(), lock.error.c_str());
    return kExitFailed;
  }
  if (lock.access == cli::ShopAccess::kInUse) {
    if (!quiet) {
      std::printf("%s\nNothing was checked: run quillmark-check after that copy has ended.\n",
                  lock.in_use.c_str());
    }
    return kExitUsage;
  }

  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
  const bool repaired = !repair || Repair(*files, quiet);
  const std::vector<store::Finding> findings =
      check::CheckShop(*files, check::SettingsCheck::kRead);
  if (!quiet) std::fputs(check::DescribeFindings(findings).c_str(), stdout);
  return !repaired || store::HasErrors(findings) ? kExitFailed : kExitDone;
}
