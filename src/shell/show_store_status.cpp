// ShowStoreStatus.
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
}  // namespace

void ShowStoreStatus(Program& program) {
  program.screen.ShowScreen(kGeneralPage);
  ClearPageLines(program);

  // The number as the console prints a positive number: a leading and a trailing blank.
  const std::string number = " " + std::to_string(store::StatusNumber(program.status)) + " ";
  program.console().Print(kNumberRow, kNumberColumn, number);

  const std::string message = std::string(store::StatusLeadingBlanks(program.status), ' ') +
                              std::string(store::StatusText(program.status));
  program.screen.PutField(message, kMessageLine);

  program.keyboard().ReadKey();

  if (program.CurrentScreen >= kFirstScreen && program.CurrentScreen <= kLastScreen) {
    program.screen.ShowScreen(program.CurrentScreen);
  }
}

}  // namespace qm::shell
