// Record 1 of QMKCNFG.DAT and the bottom-line prints of the activities that speak there.
#include "configuration/config_io.h"

#include <string>

#include "platform/clock.h"
#include "records/config_record.h"
#include "shell/one_change.h"
#include "shell/program.h"
#include "shell/stored_config.h"

namespace qm::configuration {

namespace {
constexpr int kBottomRow = 25;  // rows and columns of a plain print count from 1
}  // namespace

void ReadConfigRecord(shell::Program& program) {
  if (!shell::ReadConfig(program)) TellOnBottomLine(program, shell::ConfigNotReadMessage());
}

bool WriteConfigRecord(shell::Program& program,
                       const std::function<void(records::ConfigRecord&)>& change) {
  // Copied before `change` runs, so edits the caller already made in the shared record are part of
  // it and outlive a failed write; EditLines relies on this to show them again.
  const records::ConfigRecord before = program.config;
  const shell::ChangeEnd end = shell::MakeChange(program, [&] {
    // Calling an empty std::function would throw, and the default argument is empty: then the
    // record is written as it stands.
    if (change) change(program.config);
    return shell::WriteConfig(program);
  });
  if (end == shell::ChangeEnd::kOnFile) return true;
  program.config = before;
  TellOnBottomLine(program, shell::ConfigNotWrittenMessage());
  return false;
}

void BottomLinePrompt(shell::Program& program, std::string_view text, int text_column,
                      int cursor_column) {
  platform::Console& console = program.console();
  // Blanked first, or the tail of a longer earlier text would stay behind a shorter one.
  console.Print(kBottomRow, 1, std::string(platform::kColumns, ' '));
  console.Print(kBottomRow, text_column, text);
  // SetCursor counts from 0, unlike Print: row 25, column 33 becomes 24, 32.
  console.SetCursor(kBottomRow - 1, cursor_column - 1);
}

void TellOnBottomLine(shell::Program& program, std::string_view message) {
  program.console().Bell();
  // The cursor rests just past the text: column 21 after 20 characters.
  BottomLinePrompt(program, message, 1, static_cast<int>(message.size()) + 1);
  program.keyboard().ReadKey();
}

std::string TodayText(shell::Program& program) { return platform::DateText(program.clock().Now()); }

}  // namespace qm::configuration
