// AddItemForSale: the cash register's way to the inventory screen for a book it did not find,
// and back.
#include <string>

#include "inventory/entry_state.h"
#include "inventory/inventory.h"
#include "inventory/isbn_field.h"
#include "records/inventory_record.h"
#include "records/text.h"
#include "shell/program.h"

namespace qm::inventory {

namespace {
constexpr int kSourceField = 4;  // Source, after ISBN, Name and Author
}  // namespace

bool AddItemForSale(shell::Program& program, const std::string& isbn_key,
                    const std::string& source) {
  InventoryStore store(program);
  EntryState state;
  program.screen.ShowScreen(screen::kInventoryScreen);
  program.CurrentScreen = screen::kInventoryScreen;
  // The first item is current, as when the screen starts, so that an add left with Esc or
  // refused has an item to come back to (an empty inventory has none, and says nothing of it).
  std::string key;
  const StoreStatus first = store.GetFirst(records::NameIndex, key, state.record);
  if (first != StoreStatus::kOk) {
    state.record = NoItem();
    if (first != StoreStatus::kEmptyFile) store.Report(first);
  }

  // The ISBN is the one the sale looked for; the clerk starts on the title.
  state.fields = records::ItemFields::Blank();
  state.fields.Field(kIsbnField) = isbn_key;
  program.screen.PutField(isbn_key, kIsbnField);
  if (!source.empty()) {
    std::string& field = state.fields.Field(kSourceField);
    field = records::FitText(source, field.size());
    program.screen.PutField(field, kSourceField);
  }
  state.field = kIsbnField + 1;
  return EditItem(store, state, EditMode::kAdd) == EditOutcome::kSaved && AddItem(store, state);
}

}  // namespace qm::inventory
