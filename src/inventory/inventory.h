// The three inventory activities: the entry screen (F1), the printed lists (F2) and the price
// updates (F8, and option 3 of the utilities).
#pragma once

#include <string>

namespace qm::shell {
class Program;
}

namespace qm::inventory {

// Shows the inventory screen and runs its commands (Add, Change, Delete, Find, Get and the
// cursor keys) until the key classifier takes a function key, Esc or Alt-Q.
void InventoryEntry(shell::Program& program);

// Adds the item of a book that a sale did not find: the inventory screen in Add, its ISBN field
// holding `isbn_key` and the editor on the title, until the clerk saves (F10, or Enter on the
// last field) or leaves (Esc). True when the item is on file. The caller shows its own screen
// again afterwards. A `source` (a delivery's supplier) fills the Source field to begin with.
bool AddItemForSale(shell::Program& program, const std::string& isbn_key,
                    const std::string& source = {});

// The menu of the five printed inventory lists on the general page, until the key classifier
// takes a function key, Esc or Alt-Q.
void InventoryReports(shell::Program& program);

// Asks for an ISBN, then edits the item's cost, sell price, sale price and quantity on hand and
// rewrites the item in place, each rewrite one change of its own (a failed one is shown and
// leaves the item as it was); again and again until the key classifier takes a function key or
// Esc. Returns to whoever called it.
void PriceUpdates(shell::Program& program);

}  // namespace qm::inventory
