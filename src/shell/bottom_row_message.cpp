// Bottom-row messages that wait for a key and put the row back.
#include "shell/bottom_row_message.h"

#include <algorithm>
#include <array>

#include "records/text.h"
#include "settings/settings.h"
#include "shell/program.h"

namespace qm::shell {

namespace {
// Borrows the bottom row for one message. TellOnBottomRow saves the cells and the cursor, prints
// over them, waits for a key and writes them back; TellFileFull sends it the text built by
// FileFullMessage.
constexpr int kPromptRow = platform::kRows - 1;  // the bottom row, counted from 0
}  // namespace

void TellOnBottomRow(platform::Console& console, platform::Keyboard& keyboard,
                     std::string_view message) {
  std::array<platform::Cell, platform::kColumns> row;
  for (int column = 0; column < platform::kColumns; ++column) {
    row[column] = console.At(kPromptRow, column);
  }
  const int cursor_row = console.CursorRow();
  const int cursor_column = console.CursorColumn();
  // Print counts rows and columns from 1, while the other console calls here take them from 0.
  console.Print(kPromptRow + 1, 1, records::FitText(std::string(message), platform::kColumns));
  // The cursor rests just after the message, held to the last column when the message fills the
  // row.
  console.SetCursor(kPromptRow, std::min(static_cast<int>(message.size()), platform::kColumns - 1));
  console.Bell();
  auto put_back = [&] {
    for (int column = 0; column < platform::kColumns; ++column) {
      console.Put(kPromptRow, column, row[column].character, row[column].attribute);
    }
    console.SetCursor(cursor_row, cursor_column);
  };
  // Both ways out of ReadKey must restore the row, so an exception is caught, the row put back and
  // the exception rethrown.
  try {
    keyboard.ReadKey();
  } catch (...) {
    put_back();
    throw;
  }
  put_back();
}

std::string FileFullMessage(int limit, std::string_view records, std::string_view setting) {
  return "File full: " + std::to_string(limit) + " " + std::string(records) + " (" +
         std::string(setting) + " in " + settings::kSettingsFile + ")...Press Any Key";
}

void TellFileFull(Program& program, int limit, std::string_view records, std::string_view setting) {
  TellOnBottomRow(program.console(), program.keyboard(), FileFullMessage(limit, records, setting));
}

}  // namespace qm::shell
