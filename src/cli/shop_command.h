// The command line of a command that works on a shop, read one way for every command: its own
// words first (what to export, which backup), its options, and the shop's folder as
// `--shop FOLDER`, `--shop=FOLDER` or a plain FOLDER after the words; the current folder when none
// is named. A folder that is not there is refused, never created.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qm::cli {

// The options a command knows besides --shop (and --help and --version, answered before).
struct CommandOptions {
  // Options alone: --dry-run, -q.
  std::set<std::string, std::less<>> flags = {};
  // Options with a value: --to FOLDER, --to=FOLDER.
  std::set<std::string, std::less<>> with_value = {};
  // How many plain words the command takes before the shop's folder.
  size_t words = 0;
};

struct ShopFolder {
  std::string path = ".";
  bool named = false;  // named on the command line (once only)
};

// A command line read: the command's words (as many as were given, up to CommandOptions::words),
// the flags given, each option with a value with its value (the last one given), the shop.
struct CommandLine {
  std::vector<std::string> words;
  std::set<std::string, std::less<>> flags;
  std::map<std::string, std::string, std::less<>> values;
  ShopFolder shop;

  bool Has(std::string_view flag) const { return flags.count(flag) != 0; }
  // The value given to `option`, or null.
  const std::string* Value(std::string_view option) const;
};

// Reads `args` (the arguments after the command's name): the command's words, its options, --shop
// FOLDER, --shop=FOLDER or one plain FOLDER, "--" ending the options. Then the shop's folder must
// be there. Empty when the command goes on; otherwise what was wrong is told on `err` (with the
// first line of `usage`) and the answer is kExitUsage.
std::optional<int> ReadShopCommandLine(const std::vector<std::string>& args,
                                       std::string_view program, std::string_view usage,
                                       const CommandOptions& options, CommandLine* line,
                                       std::ostream& err);

// The start of a command's main: --help and --version answered (AnswerStandardOptions), then the
// command line read as above, on standard error. The exit status when the command ends here.
std::optional<int> StartShopCommand(int argc, char** argv, std::string_view program,
                                    std::string_view usage, const CommandOptions& options,
                                    CommandLine* line);

// True when the shop's folder is there. Otherwise says on `err`, in plain words, why the command
// does nothing, and answers false (exit with kExitUsage).
bool ShopFolderIsThere(std::string_view program, const ShopFolder& shop, std::ostream& err);

}  // namespace qm::cli
