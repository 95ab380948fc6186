// The field editor of the inventory screen: fields 1 to 13 edited one after the other until the
// clerk saves (F10, or Enter on the last field) or abandons (Esc).
#include <algorithm>
#include <iterator>
#include <string>

#include "inventory/entry_state.h"
#include "inventory/isbn_field.h"
#include "platform/keys.h"
#include "records/text.h"
#include "shell/program.h"

namespace qm::inventory {

namespace {

namespace scan = platform::scan;
using records::IsbnIndex;
using records::NameIndex;

constexpr const char* kEditPrompt =
    "   ENTER CHANGES  [Up] [Down]  [PgUp] [Alt-D]   [F0] to save   [ESC] to quit  ";
constexpr const char* kIsbnExists = "ISBN #  Exists...Press Any Key To Continue";
constexpr int kLastItemField = records::kItemFieldCount;

bool BeginsWithBlank(const std::string& text) { return text.empty() || text[0] == ' '; }

// The current record read again from where the name index stands: one step on and one back.
void ReadCurrentAgain(InventoryStore& store, EntryState& state) {
  std::string key;
  StoreStatus on = store.GetNext(NameIndex, key, state.record);
  StoreStatus back = store.GetPrev(NameIndex, key, state.record);
  if (on == StoreStatus::kEmptyFile || back == StoreStatus::kEmptyFile) state.record = NoItem();
}

// True when another item already has the ISBN being added; the message has then been shown.
bool IsbnTaken(InventoryStore& store, EntryState& state) {
  std::string key = records::IsbnKey(state.fields.Field(1));
  std::string found;
  if (store.FindRecord(IsbnIndex, key, found) != StoreStatus::kOk) return false;
  screen::ScreenEngine& screen = store.program().screen;
  screen.PutField(std::string(17, ' ') + kIsbnExists, kDuplicateIsbnRow);
  store.Beep();
  store.program().keyboard().ReadKey();
  screen.ShowScreen(screen::kInventoryScreen);
  return true;
}

// The fields of amounts and quantities (Cost, Sell Price, Sale Price, Qty On Hand, ReOrder, Qty
// Sold): a figure typed over one replaces it whole. The text fields keep overtyping in place.
constexpr int kNumberFields[] = {6, 7, 8, 10, 11, 12};

screen::FirstKey FirstKeyOf(int field) {
  const bool number = std::ranges::find(kNumberFields, field) != std::end(kNumberFields);
  return number ? screen::FirstKey::kReplaces : screen::FirstKey::kOvertypes;
}

}  // namespace

EditOutcome EditItem(InventoryStore& store, EntryState& state, EditMode mode) {
  screen::ScreenEngine& screen = store.program().screen;
  bool refused = false;  // an ISBN was refused and the command line says why
  for (;;) {
    if (!refused) screen.PutField(kEditPrompt, kCommandLine);
    refused = false;
    std::string& text = state.fields.Field(state.field);
    platform::Key key;
    if (state.field == kIsbnField) {
      // Typed or scanned; a refused entry leaves the ISBN as it was before the edit.
      const IsbnInput input = EditIsbnField(store, text);
      key = input.key;
      if (key != platform::key::kEsc && input.entry.reading != records::IsbnReading::kKey) {
        RefuseIsbn(store, input.entry.reading);
        refused = true;
        continue;
      }
      if (key != platform::key::kEsc) text = input.text;
      // A scanner may end its code with Tab: it moves on as Enter does.
      if (key == platform::key::kTab) key = platform::key::kEnter;
    } else {
      std::string edited(text.size(), ' ');
      key = screen.EditField(edited, text, state.field, FirstKeyOf(state.field));
      text = edited;
    }

    // The checks, in their order; a key that is ignored edits the same field again.
    if (key == platform::key::kEsc) {
      ReadCurrentAgain(store, state);
      return EditOutcome::kAbandoned;
    }
    if (state.field == 1 && BeginsWithBlank(state.fields.Field(1))) {
      store.Beep();
      continue;
    }
    if (mode == EditMode::kAdd && IsbnTaken(store, state)) continue;
    if (state.field == 2 && BeginsWithBlank(state.fields.Field(2))) {
      store.Beep();
      continue;
    }
    if (key == platform::key::kEnter && state.field == kLastItemField) return EditOutcome::kSaved;

    // The moves.
    if (key == platform::key::kEnter) {
      ++state.field;
    } else if (key == platform::key::kDown) {
      if (state.field < kLastItemField) ++state.field;
    } else if (key == platform::key::kUp) {
      if (state.field > 1) --state.field;
    } else if (key == platform::key::kPgUp) {
      state.field = 1;
    } else if (key == platform::key::kF10) {
      return EditOutcome::kSaved;
    }
    // Any other key (Tab, Alt-D, other function and Alt keys) keeps the field.
  }
}

}  // namespace qm::inventory
