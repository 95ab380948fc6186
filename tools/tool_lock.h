// What the commands that work on a shop share: their command line split up (the shop's folder
// as --shop FOLDER, --shop=FOLDER or a plain FOLDER after the command's own words), and the
// shop's lock, taken as the program takes it and refused in plain words while the program (or
// another such command) has the shop.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/shop_lock.h"

namespace qm::tools {

// The exit status of a command refused because the shop is in use (the program's own is 4 too).
inline constexpr int kExitShopInUse = 4;
// The exit status of a command that failed and changed nothing.
inline constexpr int kExitFailed = 1;

// A command line split up: its words that are no options, each option that takes a value with
// that value (--out FILE or --out=FILE), and the flags given.
struct CommandArgs {
  std::vector<std::string> words;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::string folder = ".";  // --shop FOLDER, or the word after the others
};
// Splits `args`: `with_value` are the options that take a value, `flags` the others; `words`
// the number of words before the shop's folder. False when an option is unknown or lacks its
// value, or a word is too many: the reason is then on `err`, with *status the exit status.
bool SplitArgs(const std::string& command, const std::vector<std::string>& args,
               const std::set<std::string>& with_value, const std::set<std::string>& flags,
               size_t words, CommandArgs* split, std::ostream& err, int* status);

// The start of a command's main: --help and --version answered, then the command line split as
// SplitArgs does (on standard error when it is wrong). The exit status when the command ends
// here, else empty.
std::optional<int> StartShopCommand(int argc, char** argv, const char* command, const char* usage,
                                    const std::set<std::string>& with_value,
                                    const std::set<std::string>& flags, size_t words,
                                    CommandArgs* split);

// Takes the shop's lock for a command that must not run beside the program (a file system
// without locks goes on unlocked, as the program does). Nothing when the
// command cannot go on: the reason is on `err` and *status says the exit status.
std::optional<std::unique_ptr<platform::ShopLock>> LockShop(const std::string& command,
                                                            const std::string& folder,
                                                            std::ostream& err, int* status);

}  // namespace qm::tools
