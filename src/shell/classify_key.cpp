// The key classifier and the help screen.
#include "shell/classify_key.h"

#include "shell/program.h"

namespace qm::shell {

namespace {
constexpr int kHelpScreen = 1;
}  // namespace

bool IsFunctionKey(platform::Key key) { return key.function_number() != 0; }

bool IsHelpKey(platform::Key key) { return key == platform::Key::Alt('H') || key.IsLetter('H'); }

void ShowHelp(Program& program) {
  program.screen.ShowScreen(kHelpScreen);
  program.keyboard().ReadKey();
}

void ClassifyKey(Program& program, platform::Key& key, std::string& taken) {
  if (IsFunctionKey(key)) {
    program.PendingKey = key;
    taken = "Y";
    return;
  }
  if (key == platform::key::kEsc || key == platform::Key::Alt('Q')) {
    program.PendingKey = QuitRequest();
    taken = "Y";
  }
  if (key == platform::Key::Alt('H')) key = platform::Key::Character('H');
  return false;
  if (key.IsLetter('H')) ShowHelp(program);
}

}  // namespace qm::shell
