// quillmark-password --clear [FOLDER]: removes a forgotten owner's password from the shop in
// FOLDER (the current folder by default), after the owner types YES at the terminal. It takes the
// shop's lock as the program does, refuses while the program runs, and writes record 1 of
// QMKCNFG.DAT through the store's transaction, so that the store's log and the file agree.
// Exit status 0 when the password is removed (or none was set), 1 when nothing was changed, 2
// when the command line is wrong or the shop is in use.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "closing/password.h"
#include "platform/file_system.h"
#include "platform/shop_lock.h"
#include "records/config_record.h"
#include "shell/stored_config.h"
#include "store/record_store.h"

namespace {

constexpr int kDone = 0;
constexpr int kNotChanged = 1;
constexpr int kCannotRun = 2;

void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: quillmark-password --clear [FOLDER]\n"
               "Removes the owner's password of the shop in FOLDER (default: the current folder)\n"
               "after you type YES. Run it when the owner's password is forgotten and the program\n"
               "is not running; afterwards the program asks for no password until the owner sets\n"
               "a new one (F9, option 1, line 3).\n"
               "Exit status: 0 removed (or none was set), 1 nothing changed, 2 not run.\n");
}

// Writes `config` as record 1 through the store's transaction and then back to the files.
bool WriteRecord(qm::store::RecordStore& store, qm::records::ConfigFile& file,
                 const qm::records::ConfigRecord& config) {
  using qm::store::StoreStatus;
  if (store.BeginTransaction() != StoreStatus::kOk) return false;
  if (file.Write(config) != qm::platform::IoStatus::kOk ||
      file.Sync() != qm::platform::IoStatus::kOk) {
    store.RollbackTransaction();
    return false;
  }
  if (store.CommitTransaction() != StoreStatus::kOk) return false;
  // The commit is safe in the log; writing it back now leaves the files as the program's quit
  // would (a failure here is written back by the next start).
  store.Checkpoint();
  return true;
}

int Clear(const std::string& folder) {
  using namespace qm;
  platform::ShopLock::Result lock = platform::ShopLock::Acquire(folder);
  if (lock.outcome == platform::ShopLock::Outcome::kError) {
    std::fprintf(stderr, "quillmark-password: %s: cannot open the folder: %s\n", folder.c_str(),
                 lock.error.c_str());
    return kNotChanged;
  }
  if (lock.outcome == platform::ShopLock::Outcome::kHeld) {
    std::fprintf(stderr, "%s\nNothing was changed: end the program first.\n",
                 platform::ShopLock::InUseMessage(folder, lock.holder_pid).c_str());
    return kCannotRun;
  }

  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
  if (shell::InspectConfigFile(*files).kind != shell::ConfigFileShape::Kind::kRecord) {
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
  if (store.Recover() != store::StoreStatus::kOk) {
    std::fprintf(stderr, "quillmark-password: %s; nothing was changed.\n",
                 store.recovery_problem().c_str());
    return kNotChanged;
  }
  records::ConfigFile file;
  records::ConfigRecord config;
  if (file.Open(store.files()) != platform::IoStatus::kOk ||
      file.Read(config) != platform::IoStatus::kOk) {
    std::fprintf(stderr, "quillmark-password: %s could not be read; nothing was changed.\n",
                 records::kConfigFileName);
    return kNotChanged;
  }
  if (!closing::PasswordIsSet(config.Password)) {
    std::printf("No owner's password was set; nothing was changed.\n");
    return kDone;
  }

  config.Password = std::string(closing::kPasswordWidth, ' ');
  if (!WriteRecord(store, file, config)) {
    std::fprintf(stderr, "quillmark-password: %s could not be written; nothing was changed.\n",
                 records::kConfigFileName);
    return kNotChanged;
  }
  std::printf("The owner's password is removed.\n");
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  bool clear = false;
  std::string folder = ".";
  bool have_folder = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Usage(stdout);
      return kDone;
    }
    if (std::strcmp(argv[i], "--clear") == 0) {
      clear = true;
    } else if (argv[i][0] == '-' || have_folder) {
      Usage(stderr);
      return kCannotRun;
    } else {
      folder = argv[i];
      have_folder = true;
    }
  }
  if (!clear) {
    Usage(stderr);
    return kCannotRun;
  }
  return Clear(folder);
}
