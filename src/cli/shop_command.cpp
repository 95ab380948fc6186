// Reading the command line of a command that works on a shop, and refusing a shop folder that is
// not there.
#include "cli/shop_command.h"

#include <iostream>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "platform/folder_check.h"

namespace qm::cli {
namespace {

constexpr std::string_view kShopOption = "--shop";

// What is wrong with setting the shop's folder to `folder`, or empty when it is set.
std::string SetFolder(std::string_view folder, ShopFolder* shop) {
  // An argument such as "--shop=" arrives here as an empty value.
  if (folder.empty()) return "the shop's folder is empty";
  // The test is on `named`, not on the path, because the path starts as "." and so cannot show
  // whether a folder was given; naming the same folder twice is refused too.
  if (shop->named)
    return "one shop folder only: '" + shop->path + "' and '" + std::string(folder) + "'";
  shop->path = folder;
  shop->named = true;
  return "";
}

// Reads the arguments into `line`; what is wrong with them, or empty.
std::string ReadArguments(const std::vector<std::string>& args, const CommandOptions& options,
                          CommandLine* line) {
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is too short to be an option and counts as a plain word, as does every argument
    // after "--".
    if (!options_end && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_end = true;
        continue;
      }
      const size_t equals = arg.find('=');
      // Only the first "=" splits: "--to=a=b" gives the option "--to" and the value "a=b". Without
      // "=", `equals` is npos and substr keeps the whole argument.
      const std::string option = arg.substr(0, equals);
      if (option == kShopOption || options.with_value.count(option) != 0) {
        std::string value;
        if (equals != std::string::npos) {
          value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
          // The next argument is taken as the value whatever it looks like, even "--", and
          // advancing i keeps the loop from reading it again.
          value = args[++i];
        } else {
          return option == kShopOption ? "--shop needs the shop's folder after it"
                                       : option + " needs a value";
        }
        if (option != kShopOption) {
          line->values[option] = value;
          continue;
        }
        if (std::string problem = SetFolder(value, &line->shop); !problem.empty()) return problem;
        continue;
      }
      // Flags are matched on the whole argument, so a flag with "=value" attached falls through to
      // the unknown option.
      if (options.flags.count(arg) != 0) {
        line->flags.insert(arg);
        continue;
      }
      return "unknown option '" + arg + "'";
    }
    // Words fill up before the folder: with `words` at 1, "a b" gives the word "a" and the folder
    // "b". Too few words is no error here, so the command must check the size of `words` itself.
    if (line->words.size() < options.words) {
      line->words.push_back(arg);
      continue;
    }
    if (std::string problem = SetFolder(arg, &line->shop); !problem.empty()) return problem;
  }
  return "";
}

}  // namespace

// The pointer leads into `values`, so it must not outlive this CommandLine.
const std::string* CommandLine::Value(std::string_view option) const {
  const auto given = values.find(option);
  return given == values.end() ? nullptr : &given->second;
}

std::optional<int> ReadShopCommandLine(const std::vector<std::string>& args,
                                       std::string_view program, std::string_view usage,
                                       const CommandOptions& options, CommandLine* line,
                                       std::ostream& err) {
  // On a failure `line` may already hold the arguments read before the bad one.
  if (const std::string problem = ReadArguments(args, options, line); !problem.empty()) {
    return WrongCommandLine(program, problem, usage, err);
  }
  // A folder that is not there is refused before anything else is looked at.
  if (!ShopFolderIsThere(program, line->shop, err)) return kExitUsage;
  return std::nullopt;
}

std::optional<int> StartShopCommand(int argc, char** argv, std::string_view program,
                                    std::string_view usage, const CommandOptions& options,
                                    CommandLine* line) {
  if (std::optional<int> answered = AnswerStandardOptions(argc, argv, program, usage)) {
    return answered;
  }
  return ReadShopCommandLine(std::vector<std::string>(argv + 1, argv + argc), program, usage,
                             options, line, std::cerr);
}

bool ShopFolderIsThere(std::string_view program, const ShopFolder& shop, std::ostream& err) {
  const platform::FolderAnswer answer = platform::InspectFolder(shop.path);
  std::string problem;
  // Only kFolder returns from inside the switch; the other states set `problem` and share the
  // refusal below.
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
  err << program << ": " << shop.path << ": " << problem << "; nothing was done.\n";
  err.flush();
  return false;
}

}  // namespace qm::cli
