// quillmark-backup [--to FOLDER] [--shop FOLDER | FOLDER]: takes a backup of the shop in FOLDER
// (the current folder by default) into the backups folder beside its files, or into the --to
// folder, and prints the backup's folder. It takes the shop's lock as the program does and
// refuses while the program runs; it only reads the shop's files.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backup/backup.h"
#include "cli/exit_status.h"
#include "cli/shop_command.h"
#include "cli/take_shop_lock.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/system_clock.h"
#include "settings/settings_file.h"

namespace {

constexpr const char* kProgram = "quillmark-backup";
constexpr const char* kUsage =
    "usage: quillmark-backup [--to FOLDER] [--shop FOLDER | FOLDER]\n"
    "Takes a backup of the shop in FOLDER (default: the current folder): a copy of all its\n"
    "files in a new folder named by the date and time, under the backups folder of the shop's\n"
    "settings (quillmark.conf: backups, by default backups/ beside the files) or under the\n"
    "--to FOLDER. The copy is checked as quillmark-check checks a shop; the newest backups_keep\n"
    "(60) backups are kept there, older ones removed. Prints the new backup's folder.\n"
    "The program must not be running on the shop.\n"
    "Exit status: 0 taken, 1 not taken (the reason is printed), 2 wrong command line,\n"
    "4 the shop is in use.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  cli::CommandLine line;
  if (std::optional<int> ended =
          cli::StartShopCommand(argc, argv, kProgram, kUsage, {.with_value = {"--to"}}, &line)) {
    return *ended;
  }
  const std::string& shop = line.shop.path;

  const cli::ShopLockAnswer lock = cli::TakeShopLock(shop);
  if (lock.access != cli::ShopAccess::kLocked) {
    return cli::TellShopRefused(kProgram, shop, lock, std::cerr);
  }

  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(shop);
  // The backups folder and count of the shop's settings, as the program takes its own; --to
  // names another folder.
  settings::Settings shop_settings;
  if (std::optional<std::string> refused =
          settings::LoadShopSettings(*files, shop, &shop_settings)) {
    std::fprintf(stderr, "%s: %s; no backup was taken.\n", kProgram, refused->c_str());
    return cli::kExitFailed;
  }
  backup::BackupOptions options = backup::OptionsOf(shop_settings, shop);
  if (const std::string* to = line.Value("--to")) options.folder = *to;
  bool any = false;
  for (const std::string& name : backup::BackedUpFiles()) any = any || files->Exists(name);
  if (!any) {
    std::fprintf(stderr, "%s: %s: no shop's files here; no backup was taken.\n", kProgram,
                 shop.c_str());
    return cli::kExitFailed;
  }
  // With the program not running the files and the store's log agree as they are: they are
  // copied so, and the shop itself is not written.
  const backup::BackupResult result =
      backup::TakeBackup(platform::RealFolders(), shop, *files, options, backup::Reason::kByHand,
                         platform::HostLocalTime());
  if (!result.taken) {
    std::fprintf(stderr, "%s: %s; no backup was taken.\n", kProgram, result.problem.c_str());
    return cli::kExitFailed;
  }
  std::printf("%s\n", result.path.c_str());
  return cli::kExitDone;
}
