// quillmark-check [--quiet] [FOLDER]: checks the shop's six files in FOLDER (the current folder
// by default) without changing them. Exit status 0 when they are sound (warnings allowed), 1 when
// they are damaged or missing, 2 when they cannot be checked now (the program has them open) or
// the command line is wrong.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/shop_lock.h"
#include "shop_check.h"

namespace {

constexpr int kSound = 0;
constexpr int kDamaged = 1;
constexpr int kCannotCheck = 2;

void Usage() {
  std::fprintf(stderr,
               "usage: quillmark-check [--quiet] [FOLDER]\n"
               "Checks the shop's files in FOLDER (default: the current folder) and changes "
               "nothing.\n"
               "Exit status: 0 sound, 1 damaged or missing, 2 not checked.\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  bool quiet = false;
  std::string folder = ".";
  bool have_folder = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quiet") == 0 || std::strcmp(argv[i], "-q") == 0) {
      quiet = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Usage();
      return kSound;
    } else if (argv[i][0] == '-' || have_folder) {
      Usage();
      return kCannotCheck;
    } else {
      folder = argv[i];
      have_folder = true;
    }
  }

  // While the program runs its headers live in memory: a check would only see them lag. Holding
  // the lock also keeps the program from starting in the middle of the check.
  platform::ShopLock::Result lock = platform::ShopLock::Acquire(folder);
  if (lock.outcome == platform::ShopLock::Outcome::kError) {
    if (!quiet) std::printf("%s: cannot open the folder: %s\n", folder.c_str(), lock.error.c_str());
    return kDamaged;
  }
  if (lock.outcome == platform::ShopLock::Outcome::kHeld) {
    if (!quiet) {
      std::printf("%s\nNothing was checked: run quillmark-check after that copy has ended.\n",
                  platform::ShopLock::InUseMessage(folder, lock.holder_pid).c_str());
    }
    return kCannotCheck;
  }

  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
  const std::vector<store::Finding> findings = tools::CheckShop(*files);
  if (!quiet) std::fputs(tools::DescribeFindings(findings).c_str(), stdout);
  return store::HasErrors(findings) ? kDamaged : kSound;
}
