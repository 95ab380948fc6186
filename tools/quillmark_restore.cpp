// quillmark-restore BACKUP [--shop FOLDER | FOLDER]: puts the backup in the folder BACKUP back as
// the files of the shop in FOLDER (the current folder by default). The backup is checked first
// and refused when damaged; the shop's present files are moved aside into replaced-DATE-TIME/
// beside them (never deleted); the backup's files are copied in, synced and checked. It takes the
// shop's lock as the program does and refuses while the program runs.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backup/restore.h"
#include "cli/command_line.h"
#include "platform/folders.h"
#include "platform/system_clock.h"
#include "tool_lock.h"

namespace {

constexpr const char* kProgram = "quillmark-restore";
constexpr const char* kUsage =
    "usage: quillmark-restore BACKUP [--shop FOLDER | FOLDER]\n"
    "Puts the backup in the folder BACKUP (one of the folders under backups/) back as the\n"
    "files of the shop in FOLDER (default: the current folder). A damaged backup is refused.\n"
    "The shop's present files are moved into a folder replaced-YYYYMMDD-HHMMSS beside them,\n"
    "never deleted. The program must not be running on the shop.\n"
    "Exit status: 0 restored, 1 not restored (the reason is printed; nothing was changed),\n"
    "2 wrong command line, 4 the shop is in use.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  tools::CommandArgs split;
  if (std::optional<int> ended =
          tools::StartShopCommand(argc, argv, kProgram, kUsage, {}, {}, 1, &split)) {
    return *ended;
  }
  int status = 0;
  if (split.words.empty()) {
    std::fprintf(stderr, "%s: which backup? Name its folder (see --help)\n", kProgram);
    return cli::kExitUsage;
  }
  const std::string& shop = split.folder;
  const std::string& backup_folder = split.words.front();

  std::optional<std::unique_ptr<platform::ShopLock>> lock =
      tools::LockShop(kProgram, shop, std::cerr, &status);
  if (!lock) return status;

  const backup::RestoreResult result = backup::RestoreBackup(platform::RealFolders(), backup_folder,
                                                             shop, platform::HostLocalTime());
  if (!result.restored) {
    std::fprintf(stderr, "%s: %s\n", kProgram, result.problem.c_str());
    return tools::kExitFailed;
  }
  std::printf("The backup %s is restored.\n", backup_folder.c_str());
  if (!result.replaced.empty()) {
    std::printf("The files it replaced are in %s.\n", result.replaced.c_str());
  }
  return 0;
}
