// The shop's lock for a command that writes a shop's files: taken as the program takes it, and
// refused in plain words while the program (or another such command) has the shop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shop_lock.h"

namespace qm::tools {

// The exit status of a command refused because the shop is in use (the program's own is 4 too).
inline constexpr int kExitShopInUse = 4;
// The exit status of a command that failed and changed nothing.
inline constexpr int kExitFailed = 1;

// Takes the lock of the shop in folder into *lock. Empty when taken (or the file system takes no
// locks); otherwise the reason is on standard error and the answer is the status to exit with.
std::optional<int> LockShop(std::string_view program, const std::string& folder,
                            std::unique_ptr<platform::ShopLock>* lock);

// Reads [--shop FOLDER | FOLDER] and the command's other arguments: `other` is called with each
// argument from there on (the count left, the first of them) and answers how many it took (0: not
// its own; -1: wrong, and it said why on standard error). Answers an exit status when the line is
// wrong (said on standard error), else empty.
std::optional<int> ReadShopArguments(std::string_view program, int argc, char** argv,
                                     std::string* shop,
                                     const std::function<int(int, char**)>& other);

}  // namespace qm::tools
