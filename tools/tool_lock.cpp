// The command line and the lock of the commands that work on a shop.
#include "tool_lock.h"

#include <cstdio>
#include <iostream>

#include "cli/command_line.h"
#include "cli/shop_folder.h"

namespace qm::tools {

// Turns a command's arguments into a CommandArgs and takes the lock on a shop's folder.
// StartShopCommand answers the standard options, then has SplitArgs walk the arguments once, left
// to right. LockShop is a separate step that needs a folder, such as the one SplitArgs leaves in
// the CommandArgs. Refusals are told in words, and the exit status goes back beside them.
bool SplitArgs(const std::string& command, const std::vector<std::string>& args,
               const std::set<std::string>& with_value, const std::set<std::string>& flags,
               size_t words, CommandArgs* split, std::ostream& err, int* status) {
  *status = cli::kExitUsage;
  // Tells a named folder from the default ".": only a named one is looked up at the end, and a
  // plain word after it is refused.
  bool shop_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is too short to be an option and counts as a word.
    if (arg.size() > 1 && arg[0] == '-') {
      const size_t equals = arg.find('=');
      // Without "=", find gives npos and substr keeps the whole argument; "--out=a=b" splits at
      // the first "=" into "--out" and "a=b".
      const std::string option = arg.substr(0, equals);
      if (option == "--shop" || with_value.count(option) != 0) {
        std::string value;
        if (equals != std::string::npos) {
          value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else if (option == "--shop") {
          err << command << ": --shop needs the shop's folder\n";
          return false;
        } else {
          err << command << ": " << option << " needs a value\n";
          return false;
        }
        if (option == "--shop") {
          split->folder = value;
          shop_given = true;
        } else {
          split->values[option] = value;
        }
      } else if (flags.count(arg) != 0) {
        split->flags.insert(arg);
      } else {
        cli::UnknownOption(command, arg);
        return false;
      }
    } else if (split->words.size() < words) {
      // The command's own words fill up first: with words = 1, "B S" gives the word B and the
      // folder S.
      split->words.push_back(arg);
    } else if (!shop_given) {
      split->folder = arg;
      shop_given = true;
    } else {
      err << command << ": one shop folder only: '" << arg << "' is one too many\n";
      return false;
    }
  }
  // A folder named that is not there is refused before anything else is looked at.
  if (shop_given && !cli::ShopFolderIsThere(command, cli::ShopFolder{split->folder, true})) {
    return false;
  }
  return true;
}

std::optional<int> StartShopCommand(int argc, char** argv, const char* command, const char* usage,
                                    const std::set<std::string>& with_value,
                                    const std::set<std::string>& flags, size_t words,
                                    CommandArgs* split) {
  // Must come before the split, which refuses --help as unknown unless the flags list it.
  if (std::optional<int> answered = cli::AnswerStandardOptions(argc, argv, command, usage)) {
    return answered;
  }
  int status = 0;
  if (!SplitArgs(command, std::vector<std::string>(argv + 1, argv + argc), with_value, flags, words,
                 split, std::cerr, &status)) {
    return status;
  }
  return std::nullopt;
}

std::optional<std::unique_ptr<platform::ShopLock>> LockShop(const std::string& command,
                                                            const std::string& folder,
                                                            std::ostream& err, int* status) {
  platform::ShopLock::Result lock = platform::ShopLock::Acquire(folder);
  switch (lock.outcome) {
    case platform::ShopLock::Outcome::kLocked:
    case platform::ShopLock::Outcome::kUnsupported:  // as the program, it goes on unlocked
      // A filled optional means go on; *status is left untouched.
      return std::move(lock.lock);
    case platform::ShopLock::Outcome::kHeld:
      err << platform::ShopLock::InUseMessage(folder, lock.holder_pid) << "\n"
          << command << ": nothing was done"
          << (platform::ShopLock::HolderCommand(lock.holder_pid).empty()
                  ? ": end the program first.\n"
                  : ".\n");
      *status = kExitShopInUse;
      return std::nullopt;
    case platform::ShopLock::Outcome::kError:
      break;
  }
  err << command << ": " << folder << ": cannot open the folder: " << lock.error << "\n";
  *status = kExitFailed;
  return std::nullopt;
}

}  // namespace qm::tools
