// The inventory entry screen (F1): one item in the upper box, it and the eleven items after it in
// title order in the lower box, and one-letter commands to add, change, delete and look up items.
#include <string>

#include "inventory/entry_commands.h"
#include "inventory/entry_state.h"
#include "inventory/inventory.h"
#include "platform/keys.h"
#include "shell/classify_key.h"
#include "shell/program.h"

namespace qm::inventory {

namespace {

namespace scan = platform::scan;

constexpr const char* kCommandPrompt = " Press Key to Select Command ";
constexpr uint8_t kBrightWhite = 0x0F;
constexpr uint8_t kHorizontalLine = 0xC4;  // "─" in code page 437
// The prompt stands over the middle of the list box's bottom border (1-based row and column).
constexpr int kPromptRow = 24;
constexpr int kPromptColumn = 26;
constexpr int kPromptWidth = 29;
// A start line past the character box hides the cursor.
constexpr int kHiddenCursorLine = 32;

// Shows the command prompt, waits for one key and puts the border back.
platform::Key WaitForCommand(shell::Program& program) {
  platform::Console& console = program.console();
  console.Print(kPromptRow, kPromptColumn, kCommandPrompt, kBrightWhite);
  console.SetCursor(24, 74);  // row 25, column 75
  console.SetCursorShape(kHiddenCursorLine, 0);
  const platform::Key key = program.keyboard().ReadKey();
  console.Print(kPromptRow, kPromptColumn,
                std::string(kPromptWidth, static_cast<char>(kHorizontalLine)));
  return key;
}

char Letter(platform::Key key) {
  const char c = key.character();
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

void InventoryEntry(shell::Program& program) {
  InventoryStore store(program);
  EntryState state;

  // Start: the first item in title order, or Add at once on an empty inventory.
  program.screen.ShowScreen(screen::kInventoryScreen);
  program.CurrentScreen = screen::kInventoryScreen;
  std::string key;
  StoreStatus first = store.GetFirst(records::NameIndex, key, state.record);
  if (first == StoreStatus::kEmptyFile) {
    state.record = NoItem();
    AddCommand(store, state);
  } else {
    store.Report(first);
    ShowCurrentItem(store, state);
  }

  // The command loop, until the key classifier takes a key.
  for (;;) {
    state.field = 1;
    store.ForgetShown();
    platform::Key command = WaitForCommand(program);
    if (shell::ClassifyKey(program, command)) return;
    if (command == platform::Key::Alt('W')) {
      if (WordSearchCommand(store, state)) return;
      continue;
    }

    switch (Letter(command)) {
      case 'A':
      case platform::kEnter:
        AddCommand(store, state);
        continue;
      case 'C':
        ChangeCommand(store, state);
        continue;
      case 'D':
        DeleteCommand(store, state);
        continue;
      case 'F':
        FindCommand(store, state);
        continue;
      case 'G':
        GetCommand(store, state);
        continue;
      case 'H':  // the help screen has just been shown
        program.screen.ShowScreen(screen::kInventoryScreen);
        ShowCurrentItem(store, state);
        continue;
      default:
        break;
    }
    switch (command.scan_code()) {
      case scan::kDown:
        MoveCommand(store, state, Move::kDown);
        break;
      case scan::kUp:
        MoveCommand(store, state, Move::kUp);
        break;
      case scan::kPgDn:
        MoveCommand(store, state, Move::kPageDown);
        break;
      case scan::kPgUp:
        MoveCommand(store, state, Move::kPageUp);
        break;
      default:
        store.Beep();
        break;
    }
  }
}

}  // namespace qm::inventory
