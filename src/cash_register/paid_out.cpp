// PaidOut (=PO): money taken out of the drawer, recorded against "! PAID-OUT".
#include <string>

#include "cash_register/cash_register.h"
#include "cash_register/money_movement.h"
#include "cash_register/register_screen.h"
#include "cash_register/tender_type.h"
#include "records/config_record.h"
#include "records/config_totals.h"
#include "records/customer_record.h"
#include "records/text.h"

namespace qm::cash_register {

MoneyMovementOutcome PaidOut(shell::Program& p, Transaction& t) {
  const MoneyMovement what{TransactionKind::kPaidOut, records::kPaidOutCustomerName, "Paid Out  ",
                           "Paid Out"};
  // The customer, the screen, line A) with the description and the amount.
  std::optional<std::string> amount = BeginMoneyMovement(p, t, what);
  if (!amount) return MoneyMovementOutcome::kStartOver;

  // The transaction's texts.
  const std::string blanks(8, ' ');
  t.tenderType = TenderText(TenderType::kPaidOut);
  t.subTotal = *amount;
  t.total = *amount;
  t.change = *amount;
  t.tendered = blanks;
  t.discount = blanks;
  t.amountDue = blanks;
  t.tax.clear();
  t.costTotal.clear();
  p.screen.PutField(t.total, kTotalField);
  p.screen.PutField(t.change, kChangeField);

  // Wait for F10; then the totals, the invoice number, the reserved customer and the
  // receipt. A posting that could not be kept waits for F10 again (or Esc).
  const double value = records::TextValue(*amount);
  const auto post_totals = [&](PostingNotes& notes) {
    PostToTotal(p.config, records::kCashInDrawer.daily, -value, notes);
    for (const records::TotalPeriod period : records::kTotalPeriods) {
      PostToTotal(p.config, records::kPaidOuts.*period, value, notes);
    }
  };
  const std::string prompt =
      std::string(15, ' ') + "Press [F10] Key to Finalize PAID OUT and Print Receipt";
  do {
    if (!AwaitFinalize(p, t, prompt)) return MoneyMovementOutcome::kStartOver;
  } while (!FinishMoneyMovement(p, t, *amount, post_totals));
  return MoneyMovementOutcome::kStartOver;
}

}  // namespace qm::cash_register
