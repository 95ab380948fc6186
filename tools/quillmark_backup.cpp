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
#include "tool_lock.h"

namespace {

constexpr const char* kProgram = "quillmark-backup";
constexpr const char* kUsage =
    "usage: quillmark-backup [--to FOLDER] [--shop FOLDER | FOLDER]\n"
    "Takes a backup of the shop in FOLDER (default: the current folder): a copy of all its\n"
    "files in a new folder named by the date and time, under backups/ beside them or under the\n"
    "--to FOLDER. The copy is checked as quillmark-check checks a shop; the newest 60 backups\n"
    "are kept there, older ones removed. Prints the new backup's folder.\n"
    "The program must not be running on the shop.\n"
    "Exit status: 0 taken, 1 not taken (the reason is printed), 2 wrong command line,\n"
    "4 the shop is in use.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  if (std::optional<int> answered = cli::AnswerStandardOptions(argc, argv, kProgram, kUsage)) {
    return *answered;
  }
  tools::CommandArgs split;
  int status = 0;
  if (!tools::SplitArgs(kProgram, std::vector<std::string>(argv + 1, argv + argc), {"--to"}, {}, 0,
                        &split, std::cerr, &status)) {
    return status;
  }
  const std::string& shop = split.folder;
  backup::BackupOptions options;
  if (split.values.count("--to") != 0) options.folder = split.values["--to"];

  std::optional<std::unique_ptr<platform::ShopLock>> lock =
      tools::LockShop(kProgram, shop, std::cerr, &status);
  if (!lock) return status;

  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(shop);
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
