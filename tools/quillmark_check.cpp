// quillmark-check [--quiet] [--repair] [FOLDER]: checks the shop's six files in FOLDER (the
// current folder by default) without changing them; with --repair it first rebuilds, as the
// program's start does, a key file lost beside the records it indexes. Exit status 0 when they are
// sound (warnings allowed), 1 when they are damaged or missing, 2 when they cannot be checked now
// (the program has them open) or the command line is wrong.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/shop_lock.h"
#include "platform/system_clock.h"
#include "records/shop_stores.h"
#include "shop_check.h"
#include "store/key_rebuild.h"
#include "store/record_store.h"

namespace {

constexpr int kSound = 0;
constexpr int kDamaged = 1;
constexpr int kCannotCheck = 2;

void Usage() {
  std::fprintf(stderr,
               "usage: quillmark-check [--quiet] [--repair] [FOLDER]\n"
               "Checks the shop's files in FOLDER (default: the current folder) and changes "
               "nothing.\n"
               "--repair: first rebuilds each key file that is missing, empty or damaged beside\n"
               "  a data file holding records (a damaged one is kept as NAME.damaged-YYYYMMDD-\n"
               "  HHMMSS). Data files and QMKCNFG.DAT are never changed: they come back from a\n"
               "  backup.\n"
               "Exit status: 0 sound, 1 damaged or missing, 2 not checked.\n");
}

// --repair: writes back what the store's log holds, rebuilds the lost key files in one
// transaction and writes them to the files, telling what was done. False when the files could
// not be repaired (the reason was told); the check that follows then says what stands.
bool Repair(qm::platform::FileSystem& files, bool quiet) {
  using namespace qm;
  store::RecordStore store(files);
  if (store.Recover() != store::StoreStatus::kOk) {
    if (!quiet) std::printf("Nothing was repaired: %s\n", store.recovery_problem().c_str());
    return false;
  }
  const store::RebuildOutcome outcome = store::RebuildLostIndexes(
      files, store, records::ShopStores(), store::DamagedStamp(platform::HostLocalTime()));
  const store::StoreStatus written = store.Checkpoint();
  if (!quiet) {
    for (const std::string& line : store::DescribeRebuild(outcome))
      std::printf("%s\n", line.c_str());
    if (outcome.rebuilt.empty() && outcome.status == store::StoreStatus::kOk) {
      std::printf("No key file needed rebuilding.\n");
    }
  }
  return outcome.status == store::StoreStatus::kOk && written == store::StoreStatus::kOk;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  bool quiet = false;
  bool repair = false;
  std::string folder = ".";
  bool have_folder = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quiet") == 0 || std::strcmp(argv[i], "-q") == 0) {
      quiet = true;
    } else if (std::strcmp(argv[i], "--repair") == 0) {
      repair = true;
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
  const bool repaired = !repair || Repair(*files, quiet);
  const std::vector<store::Finding> findings = tools::CheckShop(*files);
  if (!quiet) std::fputs(tools::DescribeFindings(findings).c_str(), stdout);
  return !repaired || store::HasErrors(findings) ? kDamaged : kSound;
}
