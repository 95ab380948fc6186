// Reading the shop's folder from a command line, and refusing one that is not there.
#include "cli/shop_folder.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "platform/folder_check.h"

namespace qm::cli {
namespace {

constexpr std::string_view kShopOption = "--shop";

enum class Taken {
  kNotMine,  // the argument is not the shop's folder; nothing changed
  kTaken,    // the folder is set (and the argument after --shop consumed)
  kWrong,    // told on standard error with the usage
};

// All three ways of naming the folder end here, so a second one is refused whichever form it
// takes, even when both name the same folder. "--shop=" arrives as an empty folder and is refused
// too.
Taken SetFolder(std::string_view folder, std::string_view program, std::string_view usage,
                ShopFolder* shop) {
  if (folder.empty()) {
    WrongCommandLine(program, "the shop's folder is empty", usage);
    return Taken::kWrong;
  }
  if (shop->named) {
    WrongCommandLine(program,
                     "one shop folder only: '" + shop->path + "' and '" + std::string(folder) + "'",
                     usage);
    return Taken::kWrong;
  }
  shop->path = folder;
  shop->named = true;
  return Taken::kTaken;
}

// Looks at argv[*i]: "--shop FOLDER" (then *i moves on to FOLDER) or "--shop=FOLDER".
Taken TakeShopOption(int argc, char** argv, int* i, std::string_view program,
                     std::string_view usage, ShopFolder* shop) {
  const std::string_view arg = argv[*i];
  if (arg == kShopOption) {
    if (*i + 1 >= argc) {
      WrongCommandLine(program, "--shop needs the shop's folder after it", usage);
      return Taken::kWrong;
    }
    // Moves the caller's loop index onto the folder, so that its own ++i then steps past it. The
    // folder is taken as it stands, even when it begins with a dash.
    ++*i;
    return SetFolder(argv[*i], program, usage, shop);
  }
  // The size is tested before the character after "--shop" is read. "--shopping" has a 'p' there
  // and stays kNotMine; "--shop=/a" passes on "/a".
  if (arg.starts_with(kShopOption) && arg.size() > kShopOption.size() &&
      arg[kShopOption.size()] == '=') {
    return SetFolder(arg.substr(kShopOption.size() + 1), program, usage, shop);
  }
  return Taken::kNotMine;
}

}  // namespace

std::optional<int> ReadShopCommandLine(int argc, char** argv, std::string_view program,
                                       std::string_view usage, ShopFolder* shop,
                                       const std::function<bool(std::string_view)>& option) {
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    Taken taken = Taken::kNotMine;
    if (!options_end) {
      if (arg == "--") {
        options_end = true;
        continue;
      }
      taken = TakeShopOption(argc, argv, &i, program, usage, shop);
      // A lone "-" is one character long, so it is no option and is taken as a folder name below.
      if (taken == Taken::kNotMine && arg.size() > 1 && arg[0] == '-') {
        // The callback sees this one argument and cannot move i, so a value given as a separate
        // argument would be read as the shop's folder.
        if (option && option(arg)) continue;
        return UnknownOption(program, arg, usage);
      }
    }
    // Plain arguments come here, and after "--" so does everything else, "--shop" included.
    if (taken == Taken::kNotMine) taken = SetFolder(arg, program, usage, shop);
    if (taken == Taken::kWrong) return kExitUsage;
  }
  // Looked at only once the whole line has been read, so a wrong argument is told first and the
  // default "." is checked as well.
  if (!ShopFolderIsThere(program, *shop)) return kExitUsage;
  return std::nullopt;
}

// Each state but kFolder leaves its wording in problem and falls out of the switch to the one
// message below.
bool ShopFolderIsThere(std::string_view program, const ShopFolder& shop) {
  const platform::FolderAnswer answer = platform::InspectFolder(shop.path);
  std::string problem;
  switch (answer.state) {
    case platform::FolderState::kFolder:
      return true;
    case platform::FolderState::kMissing:
      problem = "there is no such folder";
      break;
    case platform::FolderState::kNotFolder:
      problem = "this is not a folder";
      break;
    case platform::FolderState::kUnknown:
      problem = "the folder cannot be reached (" + answer.reason + ")";
      break;
  }
  std::fprintf(stderr, "%.*s: %s: %s; nothing was done.\n", static_cast<int>(program.size()),
               program.data(), shop.path.c_str(), problem.c_str());
  return false;
}

}  // namespace qm::cli
