// The commands of the inventory entry screen, each run from the command wait and each ending with
// the inventory screen and the current item shown.
#pragma once

#include "inventory/entry_state.h"

namespace qm::inventory {

void AddCommand(InventoryStore& store, EntryState& state);     // A or Enter
void ChangeCommand(InventoryStore& store, EntryState& state);  // C
void DeleteCommand(InventoryStore& store, EntryState& state);  // D
void FindCommand(InventoryStore& store, EntryState& state);    // F: by title
void GetCommand(InventoryStore& store, EntryState& state);     // G: by ISBN
// Alt-W: by words of the title or the author (word_search.cpp). True when the key classifier took
// a key from the list (a function key, Alt-K, Alt-Q): the screen then returns at once.
bool WordSearchCommand(InventoryStore& store, EntryState& state);

// The cursor keys: one item on or back, twelve items on or back, held at the first and the
// last item.
enum class Move { kDown, kUp, kPageDown, kPageUp };
void MoveCommand(InventoryStore& store, EntryState& state, Move move);

}  // namespace qm::inventory
