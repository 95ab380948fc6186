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
#include "cli/command_line.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/system_clock.h"
#include "settings/settings_file.h"
#include "tool_lock.h"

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
  tools::CommandArgs split;
  if (std::optional<int> ended =
          tools::StartShopCommand(argc, argv, kProgram, kUsage, {"--to"}, {}, 0, &split)) {
    return *ended;
  }
  int status = 0;
  const std::string& shop = split.folder;

  std::optional<std::unique_ptr<platform::ShopLock>> lock =
      tools::LockShop(kProgram, shop, std::cerr, &status);
  if (!lock) return status;

  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(shop);
  // The backups folder and count of the shop's settings, as the program takes its own; --to
  // names another folder.
  settings::Settings shop_settings;
  if (std::optional<std::string> refused =
          settings::LoadShopSettings(*files, shop, &shop_settings)) {
    std::fprintf(stderr, "%s: %s; no backup was taken.\n", kProgram, refused->c_str());
    return tools::kExitFailed;
  }
  backup::BackupOptions options = backup::OptionsOf(shop_settings, shop);
  if (split.values.count("--to") != 0) options.folder = split.values["--to"];
  bool any = false;
  for (const std::string& name : backup::BackedUpFiles()) any = any || files->Exists(name);
  if (!any) {
    std::fprintf(stderr, "%s: %s: no shop's files here; no backup was taken.\n", kProgram,
                 shop.c_str());
    return tools::kExitFailed;
  }
  // With the program not running the files and the store's log agree as they are: they are
  // copied so, and the shop itself is not written.
  const backup::BackupResult result =
      backup::TakeBackup(platform::RealFolders(), shop, *files, options, backup::Reason::kByHand,
                         platform::HostLocalTime());
  if (!result.taken) {
    std::fprintf(stderr, "%s: %s; no backup was taken.\n", kProgram, result.problem.c_str());
    return tools::kExitFailed;
  }
  std::printf("%s\n", result.path.c_str());
  return 0;
}
