// What the inventory entry screen holds while it runs, and the steps its commands share: showing
// the current item, the field editor, storing and flushing.
#pragma once

#include <string>

#include "inventory/inventory_store.h"
#include "records/inventory_record.h"

namespace qm::inventory {

// Fields of the inventory screen beyond the thirteen item fields.
inline constexpr int kFirstListRow = 14;  // the twelve list rows are fields 14..25
inline constexpr int kLastListRow = 25;
inline constexpr int kListRows = kLastListRow - kFirstListRow + 1;
inline constexpr int kDuplicateIsbnRow = 20;  // the list row that carries "ISBN #  Exists"
inline constexpr int kCommandLine = 26;       // the bottom line: commands, prompts, questions

struct EntryState {
  // The current record: the item last read or written (blanks when the inventory is empty).
  // Its keys are IsbnKeyOf and NameKeyOf of this text; the name index stands on it.
  std::string record = NoItem();
  // The thirteen texts of fields 1 to 13.
  records::ItemFields fields = records::ItemFields::Blank();
  // The field (1..13) the editor works on.
  int field = 1;
};

// Shows the current record in fields 1 to 13 and the list of it and the eleven items after it
// in title order in rows 14 to 25; the name index is left on the current item again.
void ShowCurrentItem(InventoryStore& store, EntryState& state);

// Puts the name index (and the data file's current record) back on the current item after a
// command that failed part-way moved it elsewhere. Nothing is shown.
void RestorePosition(InventoryStore& store, EntryState& state);

// One row of the list: ISBN, two blanks, the title with its suffix character (51 characters as
// stored), two blanks, the quantity on hand: 70 characters.
std::string ListLine(const std::string& record);

// The field editor over fields 1 to 13, starting at state.field with state.fields as presets.
// Saved: the texts are in state.fields. Abandoned (Esc): nothing stored, and state.record is read
// again from the name index.
enum class EditOutcome { kSaved, kAbandoned };
enum class EditMode { kAdd, kChange };
EditOutcome EditItem(InventoryStore& store, EntryState& state, EditMode mode);

// Stores a new record and its name key from state.fields (the item limit, the record built from
// the texts, the name key made unique with the suffix rule). Returns the stored item (its record
// and both keys, with the accepted suffix) or nothing when nothing was stored; a refusal has
// been beeped or shown.
struct StoredItem {
  bool stored = false;
  records::PackedItem item;
};
StoredItem StoreThroughNameIndex(InventoryStore& store, const records::ItemFields& fields);

// Writes the headers of both inventory key files and of the data file and forces them to disk.
// True when all three went well; the first that fails is shown and the others are not made.
[[nodiscard]] bool FlushInventory(InventoryStore& store);

// The storing part of Add, Change and Delete, each with its flushes one transaction of the record
// store. Each leaves both indexes agreeing with the data file whatever the store answers: a step
// that fails after others succeeded, a flush or the commit that fails, undoes them all. True when
// the command is on file; `state.record` is then the new current record (for Delete, the first
// item or no item). False when nothing of it is: the failure has been shown, and (but for
// Delete, which shows the first item either way) the item shown before is current again.
bool AddItem(InventoryStore& store, EntryState& state);
bool ChangeItem(InventoryStore& store, EntryState& state);
bool DeleteItem(InventoryStore& store, EntryState& state);

}  // namespace qm::inventory
