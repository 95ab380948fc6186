// Builds the real machine (the shop's files in the shop's folder, the current one unless --shop
// names another, the terminal, the program's own clock, printer port 1 as quillmark.conf and the
// environment bind it), runs the program on it and gives the terminal back as it was before
// returning the run's exit status. --help and --version are answered first, without the terminal
// and touching nothing; then the settings are read (a refused one stops the start touching
// nothing) and the shop folder's lock is taken, so that a second copy on the same files stops
// touching none of them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/activities.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "cli/shop_command.h"
#include "cli/take_shop_lock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/printer_port.h"
#include "platform/system_clock.h"
#include "platform/terminal.h"
#include "platform/text_printer.h"
#include "settings/settings_file.h"
#include "shell/files_refused.h"
#include "shell/printer_output.h"
#include "shell/program.h"
#include "shell/run.h"

namespace {
constexpr const char* kProgram = "quillmark";
constexpr const char* kUsage =
    "usage: quillmark [FOLDER]\n"
    "       quillmark --shop FOLDER\n"
    "The bookstore's cash register, inventory and customer files, for the shop whose files are in\n"
    "FOLDER (default: the current folder). It needs a terminal of at least 80 x 25.\n"
    "  --shop FOLDER  the shop's folder (it must exist; a new shop starts in an empty one)\n"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "The shop's settings are read from quillmark.conf in its folder (printer, print_format,\n"
    "backups, backups_keep, item_limit, customer_limit, clock_offset); QMK_PRINTER and the other\n"
    "QMK_ variables override them. Printer port 1 writes to LPT1.TXT in the shop's folder unless\n"
    "the printer setting names a file, a device or '|command'. See man quillmark.\n"
    "Exit status: 0 ended with Alt-Q, 2 wrong command line, no such folder or no terminal,\n"
    "4 the shop is in use, 5 the shop's files cannot be used, 6 quillmark.conf refused,\n"
    "7 ended with Alt-Q after a store status 224, 128+N ended by signal N.\n";
// The run's own statuses come from the shell; they are the ones every command's list holds.
static_assert(qm::shell::kExitFilesRefused == qm::cli::kExitFilesRefused);
static_assert(qm::shell::kExitDamageMet == qm::cli::kExitDamageMet);
// At the end, print jobs still with a print command get this long before they are given up.
constexpr std::chrono::milliseconds kQuietPrintWait{300};
constexpr std::chrono::seconds kPrintWait{15};

// Lets the last print jobs finish, for a bounded time, and says on stderr which jobs did not
// print: those given up, and those that failed after the last wait for a key.
void FinishPrinting(qm::platform::Printer& printer) {
  if (!printer.FinishJobs(kQuietPrintWait)) {
    std::fprintf(stderr, "quillmark: waiting for the print command to finish (at most %d s)\n",
                 static_cast<int>(kPrintWait.count()));
    if (!printer.FinishJobs(kPrintWait)) printer.AbandonJobs();
  }
  for (const qm::platform::FailedJob& job : printer.TakeFailedJobs()) {
    std::fprintf(stderr, "quillmark: print job %d (%s) was not printed: %s\n", job.number,
                 qm::shell::JobName(job).c_str(), qm::platform::JobTroubleText(job).c_str());
  }
}
}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  cli::CommandLine line;
  if (std::optional<int> ended = cli::StartShopCommand(argc, argv, kProgram, kUsage, {}, &line)) {
    return *ended;
  }
  const std::string& folder = line.shop.path;
  const settings::Lookup environment = platform::EnvironmentValue;
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
  settings::Settings shop_settings;
  if (std::optional<std::string> refused =
          settings::LoadShopSettings(*files, folder, &shop_settings)) {
    std::fprintf(stderr, "quillmark: %s\nquillmark: nothing was started or changed\n",
                 refused->c_str());
    return cli::kExitBadSettings;
  }

  // First of all: no file of the shop is created or opened before this copy holds the lock.
  const cli::ShopLockAnswer lock = cli::TakeShopLock(folder);
  if (lock.access == cli::ShopAccess::kInUse) {
    std::fprintf(stderr, "%s\n", lock.in_use.c_str());
    return cli::kExitShopInUse;
  }
  if (lock.access == cli::ShopAccess::kCannotOpen) {
    std::fprintf(stderr, "quillmark: cannot open the shop folder: %s\n", lock.error.c_str());
    return cli::kExitShopInUse;
  }

  std::unique_ptr<platform::Printer> printer =
      platform::WithPrintFormat(platform::MakePrinter(shop_settings.printer, folder),
                                shop_settings.print_format, shop_settings.text_page_lines);
  platform::SystemClock clock;
  platform::Console console;

  std::string error;
  std::unique_ptr<platform::Terminal> terminal = platform::Terminal::Open(console, &error);
  if (!terminal) {
    std::fprintf(stderr, "quillmark: %s\n", error.c_str());
    return cli::kExitUsage;  // not run, as a wrong command line
  }
  int status = 0;
  shell::FilesRefused refused;
  {
    shell::Program program(shell::Machine{console, *terminal, clock, *printer, *files, folder,
                                          &platform::RealFolders()},
                           app::StandardActivities());
    program.settings = shop_settings;
    program.environment = environment;
    status = shell::Run(program, &refused);
  }
  terminal.reset();  // the terminal as it was found, before anything else is written
  FinishPrinting(*printer);
  if (status == shell::kExitFilesRefused) {
    std::fprintf(stderr, "quillmark: %s\nquillmark: %s\n", refused.problem.c_str(),
                 refused.advice.c_str());
  }
  return status;
}
