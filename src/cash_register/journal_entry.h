// A finished transaction of the register as the sales journal keeps it.
#pragma once

#include <string>

#include "cash_register/transaction.h"
#include "journal/sales_journal.h"
#include "shell/program.h"

namespace qm::cash_register {

// The journal's entry for `t`, posted now under the invoice number after the configuration
// record's: the current customer, the tender, the amounts in cents, every line that holds
// anything, and `receipt`, the bytes printed for it.
journal::JournalEntry JournalEntryOf(shell::Program& p, const Transaction& t,
                                     const std::string& receipt);

}  // namespace qm::cash_register
