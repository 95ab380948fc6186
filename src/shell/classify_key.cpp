// The key classifier and the help screen.
#include "shell/classify_key.h"

#include "records/text.h"
#include "shell/program.h"

namespace qm::shell {

namespace {
constexpr int kHelpScreen = 1;
}  // namespace

bool IsFunctionKey(const platform::KeyText& key) {
  // The function number is 0 for a key that is none of F1 to F10, so the comparison is the whole
  // test.
  return platform::Key::Of(key).function_number() != 0;
}

bool IsHelpKey(const platform::KeyText& key) {
  return key == platform::AltLetter('H') || records::UpperCase(key) == "H";
}

void ShowHelp(Program& program) {
  program.screen.ShowScreen(kHelpScreen);
  // The key is read and dropped, so F3 pressed here only ends the help and chooses no activity.
  program.keyboard().ReadKey();
}

void ClassifyKey(Program& program, platform::KeyText& key, std::string& taken) {
  if (IsFunctionKey(key)) {
    program.PendingKey = key;
    taken = "Y";
    return;
  }
  if (key == platform::key::kEsc || key == platform::AltLetter('Q')) {
    program.PendingKey = QuitRequest();
    taken = "Y";
  }
  // Turning Alt-H into H lets the one test below serve both. A caller that looks at the key
  // afterwards, as Placeholder does with IsHelpKey, still finds a help key.
  if (key == platform::AltLetter('H')) key = "H";
  if (records::UpperCase(key) == "H") ShowHelp(program);
}

}  // namespace qm::shell
