// The cash register: the home activity and the routines of a transaction (tendering, paid-outs
// and receipts on account, the receipt, the posting, the running totals).
#pragma once

#include <string>
#include <string_view>

#include "cash_register/transaction.h"
#include "shell/program.h"

namespace qm::cash_register {

// F5 and F10, and whatever runs when nothing else is pending. Rings up one transaction after
// the other on screen 2 and returns only when the key classifier takes a key pressed at the
// customer prompt (PendingKey then names the next activity).
void CashRegister(shell::Program& p);

// Where tendering leaves the sale.
enum class TenderOutcome {
  kCustomerPrompt,  // abandoned, or printed and posted: the next customer
  kItemEntry,       // F1 at the tender type: more items at the current line
};

// Takes the sale from its running total to a finalized sale: tender type, discount, amount
// tendered, change, and on F10 the posting and then the receipt. Esc at any step drops the sale
// with nothing written. A posting that could not be kept (the clerk is told) leaves the sale on
// screen at the final prompt: F10 tries again, F1 tenders again, Esc drops it.
TenderOutcome Tender(shell::Program& p, Transaction& t);

// What the customer prompt does after a paid-out or received-on-account.
enum class MoneyMovementOutcome {
  kStartOver,     // the current customer name is emptied and the register starts over
  kKeepCustomer,  // back to the customer prompt with the reserved customer still current
};

// =PO: money taken out of the drawer, and =RA: a payment received on account. Each is entered
// on line A), posted to the totals, the invoice number and its reserved customer, and printed.
// A posting that could not be kept leaves it on screen waiting for F10 (again) or Esc.
MoneyMovementOutcome PaidOut(shell::Program& p, Transaction& t);
MoneyMovementOutcome ReceivedOnAccount(shell::Program& p, Transaction& t);

// The receipt of a finalized transaction as the printer gets it: 34 lines of code page 437, each
// ended by CR LF, with the business, the current customer, t's invoice text, today's date and
// the time now, the fourteen lines and the totals.
std::string ReceiptBytes(shell::Program& p, const Transaction& t);

// Prints receipt bytes on printer port 1 after one readiness test. A printer that is not ready,
// or that fails while printing, is reported on the prompt line and acknowledged with a key (a
// full disk as such); the receipt is never retried. A print command is not waited for: when it
// fails, the receipt is told by name ("receipt of invoice 12") at a later wait for a key. Called
// only for a transaction that is on file. Should the keyboard go away while the not-ready message
// waits, the bytes are printed before InputEnded goes on.
void PrintReceipt(shell::Program& p, std::string_view receipt);

class PostingNotes;

// Posts a finalized sale as one store transaction: the items' quantities and last sale date, the
// totals, the invoice number (one write of the configuration record), the customer's purchase
// members, and `receipt` as the last receipt. True when it is on file, with `notes` holding what
// is to be told after the receipt has printed. False when nothing of it is: the configuration
// record and the current customer are as before and the clerk has been told.
bool PostSale(shell::Program& p, const Transaction& t, const std::string& receipt,
              PostingNotes& notes);

// Alt-R at the customer prompt: asks on the prompt line for an invoice number (the last invoice
// offered, Enter takes it, Esc leaves) and prints that invoice's receipt once more, byte for byte
// as it first printed, under a line saying it is a copy: from the sales journal, or from
// QMKRCPT.DAT when the journal does not hold it. An invoice on neither, a file that cannot be
// read or a damaged entry is told on the prompt line with a bell, and nothing is printed.
void ReprintReceipt(shell::Program& p);

// Recomputes the sub-total, tax, total and cost total over lines 1 to n, shows them, and writes
// the cost total at row 20, column 37 (counted from 0). `rate` is the tax rate. False, with the
// transaction and the screen left as they were, when a total would not fit its field.
[[nodiscard]] bool UpdateRunningTotals(shell::Program& p, Transaction& t, int n, float rate);

// The tax rate as the register holds it: the value of the TaxRate digits after "0.", in single
// precision.
float RegisterTaxRate(const shell::Program& p);

}  // namespace qm::cash_register
