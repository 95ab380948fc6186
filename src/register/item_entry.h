// Item entry: the sale's lines by ISBN, with the quantity of each and the running totals.
#pragma once

#include "register/transaction.h"
#include "shell/program.h"

namespace qm::cash {

// Rings up items from the transaction's current line on, then tenders the sale. Returns when
// the register goes back to the customer prompt: the sale tendered (and posted) or dropped, or
// the customer refused (the reserved customers cannot buy).
void EnterItems(shell::Program& p, Transaction& t, float rate);

}  // namespace qm::cash
