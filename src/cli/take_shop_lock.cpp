// The shop's lock taken for a command, and a refusal told.
#include "cli/take_shop_lock.h"

#include <ostream>

#include "cli/exit_status.h"

namespace qm::cli {

ShopLockAnswer TakeShopLock(const std::string& folder) {
  platform::ShopLock::Result lock = platform::ShopLock::Acquire(folder);
  ShopLockAnswer answer;
  switch (lock.outcome) {
    case platform::ShopLock::Outcome::kLocked:
    // Callers see kLocked in both cases, so they must test `access`, not whether `lock` is set, to
    // know that they may go on.
    case platform::ShopLock::Outcome::kUnsupported:  // goes on unlocked
      answer.access = ShopAccess::kLocked;
      answer.lock = std::move(lock.lock);
      break;
    case platform::ShopLock::Outcome::kHeld:
      answer.access = ShopAccess::kInUse;
      answer.in_use = platform::ShopLock::InUseMessage(folder, lock.holder_pid);
      // An empty name here is what makes ProgramHasTheShop true, and TellShopRefused then adds the
      // advice to end the program.
      answer.holder_command = platform::ShopLock::HolderCommand(lock.holder_pid);
      break;
    case platform::ShopLock::Outcome::kError:
      answer.access = ShopAccess::kCannotOpen;
      answer.error = lock.error;
      break;
  }
  return answer;
}

// Call this only when `access` is not kLocked: whatever is not kInUse is told as a folder that
// cannot be opened, with `error` as the reason.
int TellShopRefused(std::string_view program, const std::string& folder,
                    const ShopLockAnswer& answer, std::ostream& err) {
  if (answer.access == ShopAccess::kInUse) {
    err << answer.in_use << "\n"
        << program << ": nothing was done"
        << (answer.holder_command.empty() ? ": end the program first.\n" : ".\n");
    return kExitShopInUse;
  }
  err << program << ": " << folder << ": cannot open the folder: " << answer.error << "\n";
  return kExitFailed;
}

}  // namespace qm::cli
