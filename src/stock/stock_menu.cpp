// The stock menu (F11, or Alt-K): the stock options on the general page, the menu shown again
// after each of them.
#include <optional>
#include <string>

#include "shell/option_menu.h"
#include "shell/program.h"
#include "stock/stock.h"

namespace qm::stock {

namespace {

// The option texts go into text lines 3, 5, ..., in the utilities menu's style.
constexpr const char* kOptions[] = {
    "1. Receive a Delivery (scan the books in)",
    "2. Count the Shelves (scan every book)",
    "3. Show or Print the Count Report",
    "4. Apply the Count to the Inventory",
};
const std::string kMenuPrompt = std::string(20, ' ') + "Enter Option Desired   [F1] to [F11]";

using Option = void (*)(shell::Program&);
constexpr Option kActions[] = {ReceiveDelivery, CountShelves, CountReport, ApplyCount};
static_assert(std::size(kActions) == std::size(kOptions));

}  // namespace

void StockMenu(shell::Program& program) {
  const shell::OptionMenu menu{kOptions, kMenuPrompt, "STOCK IN AND COUNTS"};
  // Esc ends the menu with the pending key as it is (F11, which shows it again).
  while (const std::optional<int> option = shell::ChooseOption(program, menu)) {
    kActions[*option](program);
    // An option that the key classifier ended hands its key on; one ended with Esc (or by F11
    // itself) leaves F11 pending, and the menu shows itself again.
    if (program.PendingKey != platform::key::kF11) return;
  }
}

}  // namespace qm::stock
