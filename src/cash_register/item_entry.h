// Item entry: the sale's lines by ISBN, with the quantity of each and the running totals.
#pragma once

#include <string_view>

#include "cash_register/transaction.h"
#include "shell/program.h"

namespace qm::cash_register {

// Rings up items from the transaction's current line on, then tenders the sale. Returns when
// the register goes back to the customer prompt: the sale tendered (and posted) or dropped, or
// the customer refused (the reserved customers cannot buy). `scanned`, when not empty, is a
// book's code already scanned (at the customer prompt): it is rung up on the current line as
// if typed there and ended with Enter.
void EnterItems(shell::Program& p, Transaction& t, float rate, std::string_view scanned = {});

// The message shown on the prompt line for an ISBN key that no item has.
std::string NotOnFileMessage(std::string_view key);

}  // namespace qm::cash_register
