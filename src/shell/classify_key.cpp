// The key classifier and the help screen.
#include "shell/classify_key.h"

#include "shell/program.h"

namespace qm::shell {

namespace {
// Sorts keys for the activities: a key that chooses what comes next is left in the program's
// PendingKey, and others go back to the caller.
constexpr int kHelpScreen = 1;
}  // namespace

bool IsStockMenuKey(platform::Key key) {
  return key == platform::key::kF11 || key == platform::Key::Alt('K');
}

bool IsFunctionKey(platform::Key key) { return key.function_number() != 0 || IsStockMenuKey(key); }

bool IsHelpKey(platform::Key key) { return key == platform::Key::Alt('H') || key.IsLetter('H'); }

void ShowHelp(Program& program) {
  program.screen.ShowScreen(kHelpScreen);
  program.keyboard().ReadKey();
}

bool ClassifyKey(Program& program, platform::Key& key) {
  // Must precede the IsFunctionKey test, which also accepts these keys and would store Alt-K
  // unchanged where F11 is wanted.
  if (IsStockMenuKey(key)) {
    program.PendingKey = platform::key::kF11;
    return true;
  }
  if (IsFunctionKey(key)) {
    program.PendingKey = key;
    return true;
  }
  if (key == platform::key::kEsc || key == platform::Key::Alt('Q')) {
    program.PendingKey = QuitRequest();
    return true;
  }
  // Rewritten first, so Alt-H also passes the letter test below.
  if (key == platform::Key::Alt('H')) key = platform::Key::Character('H');
  if (key.IsLetter('H')) ShowHelp(program);
  return false;
}

}  // namespace qm::shell
