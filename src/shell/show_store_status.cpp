// ShowStoreStatus and ShowFileMessage.
#include "shell/show_store_status.h"

#include <string>

#include "shell/general_page.h"
#include "shell/program.h"

namespace qm::shell {

namespace {
constexpr int kNumberRow = 10;  // 1-based, a plain print
constexpr int kNumberColumn = 38;
constexpr int kMessageLine = 7;
constexpr int kFirstScreen = 1;
constexpr int kLastScreen = 6;

// The general page with its text lines blank and `message` in text line 7; the number row is left
// to the caller.
void PaintMessage(Program& program, std::string_view message) {
  program.screen.ShowScreen(kGeneralPage);
  ClearPageLines(program);
  program.screen.PutField(message, kMessageLine);
}

// Any key, then the screen of the running activity again.
void WaitAndShowAgain(Program& program) {
  program.keyboard().ReadKey();
  if (program.CurrentScreen >= kFirstScreen && program.CurrentScreen <= kLastScreen) {
    program.screen.ShowScreen(program.CurrentScreen);
  }
}

}  // namespace

void ShowStoreStatus(Program& program) {
  if (store::IsUntrusted(program.status)) program.damageMet = true;
  PaintMessage(program, std::string(store::StatusLeadingBlanks(program.status), ' ') +
                            std::string(store::StatusText(program.status)));
  // The number as the console prints a positive number: a leading and a trailing blank.
  const std::string number = " " + std::to_string(store::StatusNumber(program.status)) + " ";
  program.console().Print(kNumberRow, kNumberColumn, number);
  WaitAndShowAgain(program);
}

void ShowFileMessage(Program& program, std::string_view sentence) {
  PaintMessage(program, sentence);
  WaitAndShowAgain(program);
}

}  // namespace qm::shell
