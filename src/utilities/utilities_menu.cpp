// The utilities menu (F9): seven maintenance options on the general page, the menu shown again
// after each of them.
#include <optional>
#include <string>

#include "configuration/configuration.h"
#include "configuration/owner_password.h"
#include "inventory/inventory.h"
#include "program_backups/program_backups.h"
#include "shell/option_menu.h"
#include "shell/program.h"
#include "utilities/utilities.h"

namespace qm::utilities {

namespace {

// The option texts, on text lines 3, 5, ..., 15.
constexpr const char* kOptions[] = {
    "1. Change or View Config. File",           "2. Change Daily, Monthly or Yearly Data",
    "3. Inventory Adjustments & Price Updates", "4. Zero all Customer Totals    ",
    "5. Zero Inventory  Qty On Hand ",          "6. Zero Inventory  Qty Sold    ",
    "7. Calculate Value of Inventory On Hand",
};
const std::string kMenuPrompt = std::string(20, ' ') + "Enter Option Desired   [F1] to [F9]";

using Option = void (*)(shell::Program&);
constexpr Option kActions[] = {
    configuration::BusinessConfiguration,
    CorrectTotals,
    inventory::PriceUpdates,
    ZeroCustomerTotals,
    ZeroQtyOnHand,
    ZeroQtySold,
    ComputeInventoryValue,
};
static_assert(std::size(kActions) == std::size(kOptions));

// The options that change what the owner answers for ask for the password first when one is
// set: the configuration, the corrections of the totals and the three zeroing walks. The price
// updates and the value of the inventory stay open to the clerk.
constexpr bool kGuarded[] = {true, true, false, true, true, true, false};
static_assert(std::size(kGuarded) == std::size(kOptions));

// The zeroing walks blank a number in every record, which nothing can type in again: a backup is
// taken before each (the corrected totals take theirs when they are saved).
constexpr bool kBackedUp[] = {false, false, false, true, true, true, false};
static_assert(std::size(kBackedUp) == std::size(kOptions));

bool MayRun(shell::Program& program, int option) {
  if (kGuarded[option] && !configuration::OwnerAllows(program)) return false;
  return !kBackedUp[option] ||
         program_backups::BackupBeforeChange(program, backup::Reason::kBeforeZeroing);
}

}  // namespace

void UtilitiesMenu(shell::Program& program) {
  const shell::OptionMenu menu{kOptions, kMenuPrompt};
  // The menu ends when the key classifier takes a key, or with Esc and the pending key as it is
  // (normally F9, which shows it again); it shows itself again after each option.
  while (const std::optional<int> option = shell::ChooseOption(program, menu)) {
    if (MayRun(program, *option)) kActions[*option](program);
  }
}

}  // namespace qm::utilities
