// The numbered menus of the general page.
#include "shell/option_menu.h"

#include "shell/classify_key.h"
#include "shell/general_page.h"
#include "shell/program.h"

namespace qm::shell {

namespace {

constexpr int kFirstOptionLine = 3;
constexpr int kChoiceField = 17;  // one cell inside the prompt line

void ShowMenu(Program& program, const OptionMenu& menu) {
  program.screen.ShowScreen(kGeneralPage);
  ClearPageLines(program);
  if (menu.title != nullptr) program.screen.PutField(menu.title, kFirstTextLine);
  int line = kFirstOptionLine;
  for (const char* text : menu.options) {
    program.screen.PutField(text, line);
    line += 2;
  }
}

}  // namespace

std::optional<int> ChooseOption(Program& program, const OptionMenu& menu) {
  for (;;) {
    ShowMenu(program, menu);
    for (;;) {  // the choice, until it is one that shows the menu again
      program.screen.PutField(menu.prompt, kPromptLine);
      std::string choice(1, ' ');
      const platform::Key ending = program.screen.InputField(choice, kChoiceField);

      // A function key that ended the entry counts, otherwise the character typed.
      platform::Key key = IsFunctionKey(ending) ? ending : platform::Key::Character(choice[0]);
      if (ClassifyKey(program, key)) return std::nullopt;
      if (ending == platform::key::kEsc) return std::nullopt;

      const int option = choice[0] - '1';
      if (option >= 0 && option < static_cast<int>(menu.options.size())) return option;
      if (IsHelpKey(key)) break;
    }
  }
}

}  // namespace qm::shell
