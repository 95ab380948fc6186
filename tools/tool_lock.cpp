// The lock and the shop folder's argument of the commands that write a shop's files.
#include "tool_lock.h"

#include <cstdio>
#include <cstring>

#include "cli/command_line.h"

namespace qm::tools {

std::optional<int> LockShop(std::string_view program, const std::string& folder,
                            std::unique_ptr<platform::ShopLock>* lock) {
  platform::ShopLock::Result result = platform::ShopLock::Acquire(folder);
  switch (result.outcome) {
    case platform::ShopLock::Outcome::kLocked:
      *lock = std::move(result.lock);
      return std::nullopt;
    case platform::ShopLock::Outcome::kUnsupported:
      return std::nullopt;  // a file system without locks: the program runs unlocked there too
    case platform::ShopLock::Outcome::kHeld:
      std::fprintf(stderr, "%.*s: %s\nNothing was changed: end the program first.\n",
                   static_cast<int>(program.size()), program.data(),
                   platform::ShopLock::InUseMessage(folder, result.holder_pid).c_str());
      return kExitShopInUse;
    case platform::ShopLock::Outcome::kError:
      break;
  }
  std::fprintf(stderr, "%.*s: %s: cannot open the shop's folder: %s\n",
               static_cast<int>(program.size()), program.data(), folder.c_str(),
               result.error.c_str());
  return kExitFailed;
}

std::optional<int> ReadShopArguments(std::string_view program, int argc, char** argv,
                                     std::string* shop,
                                     const std::function<int(int, char**)>& other) {
  bool have_shop = false;
  for (int i = 1; i < argc; ++i) {
    const int taken = other(argc - i, argv + i);
    if (taken < 0) return cli::kExitUsage;
    if (taken > 0) {
      i += taken - 1;
      continue;
    }
    const bool named = std::strcmp(argv[i], "--shop") == 0;
    if (!named && argv[i][0] == '-' && argv[i][1] != '\0')
      return cli::UnknownOption(program, argv[i]);
    if (named && i + 1 == argc) {
      std::fprintf(stderr, "%.*s: --shop needs the shop's folder\n",
                   static_cast<int>(program.size()), program.data());
      return cli::kExitUsage;
    }
    if (have_shop) {
      std::fprintf(stderr, "%.*s: one shop's folder at a time ('%s' is one too many)\n",
                   static_cast<int>(program.size()), program.data(), argv[named ? i + 1 : i]);
      return cli::kExitUsage;
    }
    *shop = named ? argv[++i] : argv[i];
    have_shop = true;
  }
  return std::nullopt;
}

}  // namespace qm::tools
