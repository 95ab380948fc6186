// The utilities menu (F9) and its options that work on the stored data: the correction of the
// stored totals (option 2), the zeroing walks over the customer and inventory files (options 4 to
// 6) and the value of the inventory on hand (option 7).
#pragma once

namespace qm::shell {
class Program;
}

namespace qm::utilities {

// F9: the menu of the seven maintenance options on the general page, shown again after each
// option, until the key classifier takes a key or the entry ends with Esc.
void UtilitiesMenu(shell::Program& program);

// Option 2: record 1 read afresh and shown on screen 6, then the inventory value and the 31
// totals edited in turn, whatever key ends each edit (the first character typed replaces the
// figure shown); PgDn writes record 1, Esc drops the edits and puts the shared record back as
// read. When PgDn cannot write, the clerk is told and the save prompt comes back with the edits
// on the screen.
void CorrectTotals(shell::Program& program);

// Options 4, 5 and 6: totalPurchases of every customer, qtyOnHand or qtySold of every item
// blanked, every other byte of each record as it was. Each walk is one change: when a rewrite
// fails, or the store breaks the walk off, the failure is shown and every record stays as it was.
void ZeroCustomerTotals(shell::Program& program);
void ZeroQtyOnHand(shell::Program& program);
void ZeroQtySold(shell::Program& program);

// Option 7: the sum over all items of qtyOnHand x cost, each item taken to whole cents (halves
// to even) on its own, stored in InventoryValue and written to record 1. A sum too wide for
// Money9 is stored as the nearest amount the member can hold as a number; when even its whole
// units do not fit, the member keeps its text and the clerk is told.
void ComputeInventoryValue(shell::Program& program);

}  // namespace qm::utilities
