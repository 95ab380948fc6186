// The shop's lock as every command takes it: the program and each tool that works on a shop hold
// it for their whole run, so that no two of them have the shop's files at once. Only the tools
// that just read go on while the program holds it, through a read view (store/read_view.h). A file
// system that takes no locks is worked on unlocked, by every command alike.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "platform/shop_lock.h"

namespace qm::cli {

enum class ShopAccess {
  kLocked,      // this command has the shop
  kInUse,       // the program or another of the shop's commands has it
  kCannotOpen,  // the shop's folder cannot be opened
};

struct ShopLockAnswer {
  ShopAccess access = ShopAccess::kCannotOpen;
  // kLocked: held until it is destroyed; empty where the folder's file system takes no locks.
  std::unique_ptr<platform::ShopLock> lock;
  // kInUse: the sentence that tells who has the shop's files ("quillmark: the shop's files in
  // this folder are in use by quillmark-backup (process 4242). ...").
  std::string in_use;
  // kInUse: the shop's command that has them ("quillmark-backup"); empty for the program itself
  // and when it cannot be told.
  std::string holder_command;
  std::string error;  // kCannotOpen: the system's words
};

// True when the program itself has the shop (not one of the shop's commands): its changes go
// through the store's log, so a command that only reads may read a view of the files meanwhile
// (store/read_view.h) instead of refusing.
inline bool ProgramHasTheShop(const ShopLockAnswer& answer) {
  return answer.access == ShopAccess::kInUse && answer.holder_command.empty();
}

// Tries once, without waiting, to take the lock on the shop in `folder`.
ShopLockAnswer TakeShopLock(const std::string& folder);

// What a tool says when it cannot have the shop: who has it and that nothing was done (with "end
// the program first" when it is the program), or that the folder cannot be opened. Returns the
// exit status, kExitShopInUse or kExitFailed.
int TellShopRefused(std::string_view program, const std::string& folder,
                    const ShopLockAnswer& answer, std::ostream& err);

}  // namespace qm::cli
