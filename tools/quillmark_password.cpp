// quillmark-password --clear [--shop FOLDER | FOLDER]: removes a forgotten owner's password from
// the shop in FOLDER (the current folder by default), after the owner types YES at the terminal. It
// takes the shop's lock as the program does, refuses while the program runs, and writes record 1 of
// QMKCNFG.DAT through the store's transaction, so that the store's log and the file agree.
// Exit status 0 when the password is removed (or none was set), 1 when nothing was changed, 2
// when the command line is wrong, FOLDER is not there or the shop is in use.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "cli/shop_command.h"
#include "cli/take_shop_lock.h"
#include "password/clear_password.h"
#include "platform/file_system.h"
#include "records/config_record.h"
#include "store/record_store.h"

namespace {

using qm::cli::kExitDone;
constexpr int kNotChanged = qm::cli::kExitFailed;
constexpr int kCannotRun = qm::cli::kExitUsage;

constexpr const char* kProgram = "quillmark-password";
constexpr const char* kUsage =
    "usage: quillmark-password --clear [FOLDER]\n"
    "       quillmark-password --clear --shop FOLDER\n"
    "Removes the owner's password of the shop in FOLDER (default: the current folder)\n"
    "after you type YES. Run it when the owner's password is forgotten and the program\n"
    "is not running; afterwards the program asks for no password until the owner sets\n"
    "a new one (F9, option 1, line 3).\n"
    "  --clear         remove the password (asks for YES first)\n"
    "  --shop FOLDER   the shop's folder (it must exist)\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "Exit status: 0 removed (or none was set), 1 nothing changed, 2 not run.\n"
    "See man quillmark-password.\n";

int Clear(const std::string& folder) {
  using namespace qm;
  const cli::ShopLockAnswer lock = cli::TakeShopLock(folder);
  if (lock.access == cli::ShopAccess::kCannotOpen) {
    std::fprintf(stderr, "quillmark-password: %s: cannot open the folder: %s\n", folder.c_str(),
                 lock.error.c_str());
    return kNotChanged;
  }
  if (lock.access == cli::ShopAccess::kInUse) {
    std::fprintf(stderr, "%s\nNothing was changed: end the program first.\n", lock.in_use.c_str());
    return kCannotRun;
  }

  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
  if (records::InspectConfigFile(*files).kind != records::ConfigFileShape::Kind::kRecord) {
    std::fprintf(stderr, "quillmark-password: %s: no shop's %s here; nothing was changed.\n",
                 folder.c_str(), records::kConfigFileName);
    return kNotChanged;
  }
  // Asked before the store is opened: without a YES no file is touched at all.
  std::fprintf(stderr, "type YES to remove the owner's password: ");
  std::fflush(stderr);
  std::string answer;
  if (!std::getline(std::cin, answer) || answer != "YES") {
    std::fprintf(stderr, "Nothing was changed.\n");
    return kNotChanged;
  }

  store::RecordStore store(*files);
  switch (password::ClearOwnerPassword(store)) {
    case password::PasswordCleared::kCleared:
      std::printf("The owner's password is removed.\n");
      return kExitDone;
    case password::PasswordCleared::kNoneSet:
      std::printf("No owner's password was set; nothing was changed.\n");
      return kExitDone;
    case password::PasswordCleared::kNotRecovered:
      std::fprintf(stderr, "quillmark-password: %s; nothing was changed.\n",
                   store.recovery_problem().c_str());
      return kNotChanged;
    case password::PasswordCleared::kNotRead:
      std::fprintf(stderr, "quillmark-password: %s could not be read; nothing was changed.\n",
                   records::kConfigFileName);
      return kNotChanged;
    case password::PasswordCleared::kNotWritten:
      break;
  }
  std::fprintf(stderr, "quillmark-password: %s could not be written; nothing was changed.\n",
               records::kConfigFileName);
  return kNotChanged;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  cli::CommandLine line;
  if (std::optional<int> ended =
          cli::StartShopCommand(argc, argv, kProgram, kUsage, {.flags = {"--clear"}}, &line)) {
    return *ended;
  }
  if (!line.Has("--clear")) {
    return cli::WrongCommandLine(kProgram, "say --clear to remove the owner's password", kUsage);
  }
  return Clear(line.shop.path);
}
