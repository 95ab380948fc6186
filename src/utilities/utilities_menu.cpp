// The utilities menu (F9): seven maintenance options on the general page, the menu shown again
// after each of them.
#include <string>

#include "configuration/configuration.h"
#include "configuration/owner_password.h"
#include "inventory/inventory.h"
#include "program_backups/program_backups.h"
#include "shell/classify_key.h"
#include "shell/general_page.h"
#include "shell/program.h"
#include "utilities/utilities.h"

namespace qm::utilities {

namespace {

// The option texts go into text lines 3, 5, ..., 15.
constexpr const char* kOptions[] = {
    "1. Change or View Config. File",           "2. Change Daily, Monthly or Yearly Data",
    "3. Inventory Adjustments & Price Updates", "4. Zero all Customer Totals    ",
    "5. Zero Inventory  Qty On Hand ",          "6. Zero Inventory  Qty Sold    ",
    "7. Calculate Value of Inventory On Hand",
};
constexpr int kFirstOptionLine = 3;
constexpr int kChoiceField = 17;  // one cell inside the prompt line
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

void ShowMenu(shell::Program& program) {
  program.screen.ShowScreen(shell::kGeneralPage);
  shell::ClearPageLines(program);
  int line = kFirstOptionLine;
  for (const char* text : kOptions) {
    program.screen.PutField(text, line);
    line += 2;
  }
}

}  // namespace

void UtilitiesMenu(shell::Program& program) {
  for (;;) {
    ShowMenu(program);
    for (;;) {  // the choice, until it is one that shows the menu again
      program.screen.PutField(kMenuPrompt, shell::kPromptLine);
      std::string choice(1, ' ');
      const platform::Key ending = program.screen.InputField(choice, kChoiceField);

      // A function key that ended the entry counts, otherwise the character typed.
      platform::Key key =
          shell::IsFunctionKey(ending) ? ending : platform::Key::Character(choice[0]);
      if (shell::ClassifyKey(program, key)) return;
      // Esc ends the menu with the pending key as it is (normally F9, which shows it again).
      if (ending == platform::key::kEsc) return;

      if (choice[0] >= '1' && choice[0] <= '7') {
        const int option = choice[0] - '1';
        if (MayRun(program, option)) kActions[option](program);
        break;
      }
      if (shell::IsHelpKey(key)) break;
    }
  }
}

}  // namespace qm::utilities
