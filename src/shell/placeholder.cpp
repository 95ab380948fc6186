// The placeholder activity.
#include "shell/placeholder.h"

#include <string>

#include "shell/classify_key.h"
#include "shell/general_page.h"
#include "shell/program.h"

namespace qm::shell {

namespace {
constexpr int kNameLine = 7;
constexpr int kNoteLine = 9;
}  // namespace

void Placeholder(Program& program, std::string_view name) {
  for (;;) {  // each pass shows the page afresh
    program.screen.ShowScreen(kGeneralPage);
    ClearPageLines(program);
    program.screen.PutField(std::string(name), kNameLine);
    program.screen.PutField("is not available yet.", kNoteLine);
    program.screen.PutField("      Press a function key, or Esc to quit", kPromptLine);

    for (;;) {
      platform::KeyText key = program.keyboard().ReadKey();
      std::string taken;
      ClassifyKey(program, key, taken);
      if (taken == "Y") return;
      if (IsHelpKey(key)) break;  // help was shown: the page comes back
      program.console().Bell();
    }
  }
}

}  // namespace qm::shell
