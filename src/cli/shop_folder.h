// The shop folder a command works on, as its command line names it: `--shop FOLDER`,
// `--shop=FOLDER`, or a plain FOLDER argument; the current folder when none is named. A folder that
// is not there is refused, never created.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qm::cli {

struct ShopFolder {
  std::string path = ".";
  bool named = false;  // named on the command line (once only)
};

// Reads the arguments of a command that works on a shop (after AnswerStandardOptions): --shop
// FOLDER, --shop=FOLDER, one plain FOLDER, "--" ending the options. Every other option is offered
// to `option`, which answers whether it is one of the command's; when it is not (or no `option` is
// given) it is named as unknown. Then the folder must be there. Empty when the command goes on;
// otherwise what was wrong is told on standard error and the answer is kExitUsage.
std::optional<int> ReadShopCommandLine(
    int argc, char** argv, std::string_view program, std::string_view usage, ShopFolder* shop,
    const std::function<bool(std::string_view)>& option = nullptr);

// True when the shop's folder is there. Otherwise says on standard error, in plain words, why the
// command does nothing, and answers false (exit with kExitUsage).
bool ShopFolderIsThere(std::string_view program, const ShopFolder& shop);

}  // namespace qm::cli
