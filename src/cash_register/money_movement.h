// The steps that a paid-out and a payment received on account share: the reserved customer, the
// description and amount on line A), the wait for F10, and the posting and receipt.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cash_register/posting.h"
#include "cash_register/transaction.h"
#include "records/config_record.h"
#include "shell/program.h"

namespace qm::cash_register {

struct MoneyMovement {
  TransactionKind kind;
  std::string_view reserved_name;  // the reserved customer, looked up by name
  std::string_view line_label;     // columns 1-10 of line A) (receipt)
  std::string_view field_label;    // what field 1 shows
};

// Finds the first customer at or after `name` (the exact search fails on a name alone, so the
// next customer is read); it becomes the current customer. True when its name begins with
// `name`.
bool FindReservedCustomer(shell::Program& p, std::string_view name);

// The start of the transaction: the reserved customer (a beep when it is missing), screen 2 with
// the name, invoice number and date, the label on line A), the description and the amount. Returns
// the amount as typed (8 characters; asked again, with a beep, while it is not wholly a number),
// or nothing when the transaction is dropped (missing customer, Esc, an amount of 0).
std::optional<std::string> BeginMoneyMovement(shell::Program& p, Transaction& t,
                                              const MoneyMovement& what);

// The final prompt, then keys until F10 (true) or Esc (false: the lines are cleared and
// screen 2 shown again).
bool AwaitFinalize(shell::Program& p, Transaction& t, std::string_view prompt);

// The posting, as one store transaction: `post_totals`, the invoice number with one write of
// the configuration record, the reserved customer's purchase members (the amount added and kept
// as LastPurchaseAmountAsTyped) and the receipt as the last receipt; then, once that is on file,
// the receipt is printed and the notes told. False when the posting could not be kept: nothing
// of it is on file or in memory, nothing is printed, and the clerk has been told.
[[nodiscard]] bool FinishMoneyMovement(shell::Program& p, const Transaction& t,
                                       const std::string& amount,
                                       const std::function<void(PostingNotes&)>& post_totals);

}  // namespace qm::cash_register
