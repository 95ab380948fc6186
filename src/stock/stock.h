// The stock work (F11, or Alt-K): the menu, receiving a delivery by scanning it, and counting the
// shelves by scanning them, with the count's report and its application to the inventory.
#pragma once

namespace qm::shell {
class Program;
}

namespace qm::stock {

// F11 or Alt-K: the menu of the stock options on the general page, shown again after each option,
// until the key classifier takes a key or the menu ends with Esc.
void StockMenu(shell::Program& program);

// Option 1: the delivery under way, scanned or typed line by line, finished with F10.
void ReceiveDelivery(shell::Program& program);

// Option 2: the count under way, in as many sittings as it takes.
void CountShelves(shell::Program& program);

// Option 3: the count under way against the stock on file, shown page by page and printed.
void CountReport(shell::Program& program);

// Option 4: the count under way applied to the inventory, after the owner's yes.
void ApplyCount(shell::Program& program);

}  // namespace qm::stock
