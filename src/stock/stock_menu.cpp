// The stock menu (F11, or Alt-K): the stock options on the general page, the menu shown again
// after each of them.
#include <string>

#include "shell/classify_key.h"
#include "shell/general_page.h"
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
constexpr int kFirstOptionLine = 3;
constexpr int kTitleLine = 1;
constexpr int kChoiceField = 17;  // one cell inside the prompt line
const std::string kMenuPrompt = std::string(20, ' ') + "Enter Option Desired   [F1] to [F11]";

using Option = void (*)(shell::Program&);
constexpr Option kActions[] = {ReceiveDelivery, CountShelves, CountReport, ApplyCount};
static_assert(std::size(kActions) == std::size(kOptions));

void ShowMenu(shell::Program& program) {
  program.screen.ShowScreen(shell::kGeneralPage);
  shell::ClearPageLines(program);
  program.screen.PutField("STOCK IN AND COUNTS", kTitleLine);
  int line = kFirstOptionLine;
  for (const char* text : kOptions) {
    program.screen.PutField(text, line);
    line += 2;
  }
}

}  // namespace

void StockMenu(shell::Program& program) {
  for (;;) {
    ShowMenu(program);
    for (;;) {  // the choice, until it is one that shows the menu again
      program.screen.PutField(kMenuPrompt, shell::kPromptLine);
      std::string choice(1, ' ');
      const platform::Key ending = program.screen.InputField(choice, kChoiceField);

      platform::Key key =
          shell::IsFunctionKey(ending) ? ending : platform::Key::Character(choice[0]);
      if (shell::ClassifyKey(program, key)) return;
      // Esc ends the menu with the pending key as it is (F11, which shows it again).
      if (ending == platform::key::kEsc) return;

      if (choice[0] >= '1' && choice[0] < '1' + static_cast<int>(std::size(kOptions))) {
        kActions[choice[0] - '1'](program);
        // An option that the key classifier ended hands its key on; one ended with Esc (or by
        // F11 itself) leaves F11 pending, and the menu shows itself again.
        if (program.PendingKey != platform::key::kF11) return;
        break;
      }
      if (shell::IsHelpKey(key)) break;
    }
  }
}

}  // namespace qm::stock
