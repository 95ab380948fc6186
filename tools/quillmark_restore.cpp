// quillmark-restore [--accept-printer-command] BACKUP [--shop FOLDER | FOLDER]: puts the backup
// in the folder BACKUP back as the files of the shop in FOLDER (the current folder by default).
// The backup is checked first and refused when damaged or when it holds anything but plain files;
// a print command it would bring in is asked about (or taken with the option); the shop's present
// files are moved aside into replaced-DATE-TIME/ beside them (never deleted); the backup's files
// are copied in, synced and checked. It takes the shop's lock as the program does and refuses
// while the program runs.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backup/print_commands.h"
#include "backup/restore.h"
#include "cli/exit_status.h"
#include "cli/shop_command.h"
#include "cli/take_shop_lock.h"
#include "platform/folders.h"
#include "platform/system_clock.h"

namespace {

constexpr const char* kProgram = "quillmark-restore";
constexpr const char* kAcceptOption = "--accept-printer-command";
constexpr const char* kUsage =
    "usage: quillmark-restore [--accept-printer-command] BACKUP [--shop FOLDER | FOLDER]\n"
    "Puts the backup in the folder BACKUP (one of the folders under backups/) back as the\n"
    "files of the shop in FOLDER (default: the current folder). A damaged backup is refused,\n"
    "and so is one whose files are symbolic links, devices or anything but plain files.\n"
    "When the backup's quillmark.conf sets a print command (printer = |command) that the\n"
    "shop's does not, it is shown and asked about on the terminal; without a terminal the\n"
    "restore is refused unless --accept-printer-command is given.\n"
    "The shop's present files are moved into a folder replaced-YYYYMMDD-HHMMSS beside them,\n"
    "never deleted. The program must not be running on the shop.\n"
    "Exit status: 0 restored, 1 not restored (the reason is printed; nothing was changed),\n"
    "2 wrong command line, 4 the shop is in use.\n";

// Shows the print commands a backup brings in and asks whether to take them: only on a
// terminal, where someone can answer; elsewhere the answer is no.
bool AskAboutPrintCommands(const std::vector<std::string>& commands) {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDERR_FILENO) == 0) return false;
  std::fprintf(stderr,
               "%s: the backup's quillmark.conf sets a print command that the shop's settings do "
               "not have; the program runs it for every receipt and report:\n",
               kProgram);
  for (const std::string& command : commands) {
    std::fprintf(stderr, "    printer = %s\n", qm::backup::Shown(command).c_str());
  }
  std::fprintf(stderr, "Restore the backup with this print command? Type yes to go on: ");
  std::string answer;
  std::getline(std::cin, answer);
  return answer == "yes" || answer == "YES" || answer == "y" || answer == "Y";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  cli::CommandLine line;
  if (std::optional<int> ended = cli::StartShopCommand(
          argc, argv, kProgram, kUsage, {.flags = {kAcceptOption}, .words = 1}, &line)) {
    return *ended;
  }
  if (line.words.empty()) {
    std::fprintf(stderr, "%s: which backup? Name its folder (see --help)\n", kProgram);
    return cli::kExitUsage;
  }
  const std::string& shop = line.shop.path;
  const std::string& backup_folder = line.words.front();

  const cli::ShopLockAnswer lock = cli::TakeShopLock(shop);
  if (lock.access != cli::ShopAccess::kLocked) {
    return cli::TellShopRefused(kProgram, shop, lock, std::cerr);
  }

  const bool accepted = line.Has(kAcceptOption);
  const backup::RestoreResult result =
      backup::RestoreBackup(platform::RealFolders(), backup_folder, shop, platform::HostLocalTime(),
                            [accepted](const std::vector<std::string>& commands) {
                              return accepted || AskAboutPrintCommands(commands);
                            });
  if (!result.restored) {
    std::fprintf(stderr, "%s: %s\n", kProgram, result.problem.c_str());
    if (!result.refused_commands.empty()) {
      std::fprintf(stderr,
                   "%s: check the command; to take it, run the restore again on a terminal and "
                   "answer yes, or give %s.\n",
                   kProgram, kAcceptOption);
    }
    return cli::kExitFailed;
  }
  std::printf("The backup %s is restored.\n", backup_folder.c_str());
  if (!result.replaced.empty()) {
    std::printf("The files it replaced are in %s.\n", result.replaced.c_str());
  }
  return cli::kExitDone;
}
