// quillmark-backup [--to FOLDER] [--shop FOLDER | FOLDER]: takes a backup of the shop in FOLDER
// (the current folder by default) into the backups folder beside its files, or into the --to
// folder, and prints the backup's folder. It takes the shop's lock as the program does; while the
// program runs it copies a read view of the files instead. It only reads the shop's files.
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
#include "store/read_view.h"

namespace {

constexpr const char* kProgram = "quillmark-backup";
constexpr const char* kUsage =
    "usage: quillmark-backup [--to FOLDER] [--shop FOLDER | FOLDER]\n"
    "Takes a backup of the shop in FOLDER (default: the current folder): a copy of all its\n"
    "files in a new folder named by the date and time, under the backups folder of the shop's\n"
    "settings (quillmark.conf: backups, by default backups/ beside the files) or under the\n"
    "--to FOLDER. The copy is checked as quillmark-check checks a shop; the newest backups_keep\n"
    "(60) backups are kept there, older ones removed. Prints the new backup's folder.\n"
    "While the program runs on the shop, the backup holds its files with every change\n"
    "committed so far, and the clerk does not wait for it.\n"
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
  const bool running = cli::ProgramHasTheShop(lock);
  if (lock.access != cli::ShopAccess::kLocked && !running) {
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
  // copied so, and the shop itself is not written. While it runs, the backup holds a read view
  // of the files (every change committed before it, none in part, no log left to write back),
  // taken again when the program's write-back broke it during the copy.
  options.beside_program = running;
  backup::BackupResult result;
  for (int attempt = 0; attempt < (running ? store::kViewAttempts : 1); ++attempt) {
    if (!running) {
      result = backup::TakeBackup(platform::RealFolders(), shop, *files, options,
                                  backup::Reason::kByHand, platform::HostLocalTime());
      break;
    }
    store::ReadView view;
    std::string problem;
    if (!view.Take(*files, &problem)) {
      std::fprintf(stderr, "%s: %s: %s; no backup was taken.\n", kProgram, shop.c_str(),
                   problem.c_str());
      return cli::kExitFailed;
    }
    result = backup::TakeBackup(platform::RealFolders(), shop, view, options,
                                backup::Reason::kByHand, platform::HostLocalTime());
    if (result.taken || !view.broken()) break;
    result.problem = "the program wrote its changes back to the files each time they were read (" +
                     std::to_string(store::kViewAttempts) + " times): try again in a moment";
  }
  if (!result.taken) {
    std::fprintf(stderr, "%s: %s; no backup was taken.\n", kProgram, result.problem.c_str());
    return cli::kExitFailed;
  }
  std::printf("%s\n", result.path.c_str());
  return cli::kExitDone;
}
