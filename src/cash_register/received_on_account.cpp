// ReceivedOnAccount (=RA): a payment received on account by cash, check or bank card, recorded
// against "! REC'D ACCT".
#include <optional>
#include <string>

#include "cash_register/cash_register.h"
#include "cash_register/money_movement.h"
#include "cash_register/register_screen.h"
#include "cash_register/tender_type.h"
#include "platform/keys.h"
#include "records/config_record.h"
#include "records/config_totals.h"
#include "records/customer_record.h"
#include "records/text.h"
#include "shell/screen/screen_engine.h"

namespace qm::cash_register {

namespace {

// The tender type typed; a charge cannot pay an account.
std::optional<TenderType> AccountTender(const std::string& typed) {
  const std::optional<TenderType> type = TypedTender(typed);
  if (type == TenderType::kCharge) return std::nullopt;
  return type;
}

}  // namespace

MoneyMovementOutcome ReceivedOnAccount(shell::Program& p, Transaction& t) {
  const MoneyMovement what{TransactionKind::kReceivedOnAccount,
                           records::kReceivedOnAccountCustomerName, "Rec'D Acct", "Rec'd Acct"};
  // The customer, the screen, line A) with the description and the amount.
  std::optional<std::string> amount = BeginMoneyMovement(p, t, what);
  if (!amount) return MoneyMovementOutcome::kStartOver;

  // The transaction's texts.
  const std::string blanks(8, ' ');
  t.subTotal = *amount;
  t.total = *amount;
  t.tendered = *amount;
  t.change = blanks;
  t.discount = blanks;
  t.amountDue = blanks;
  t.tax.clear();
  t.costTotal.clear();
  p.screen.PutField(*amount, kSubTotalField);
  p.screen.PutField(*amount, kTotalField);
  p.screen.PutField(*amount, kTenderedField);

  // How it is paid.
  for (;;) {
    std::string typed(8, ' ');
    const platform::Key key = p.screen.EditField(typed, TenderText(TenderType::kCash), kTypeField);
    if (key == platform::key::kEsc) return MoneyMovementOutcome::kStartOver;
    if (key == platform::key::kF1) {
      // Dropped; the reserved customer stays current, and item entry refuses it.
      p.console().Bell();
      return MoneyMovementOutcome::kKeepCustomer;
    }
    if (std::optional<TenderType> type = AccountTender(typed)) {
      t.tenderType = TenderText(*type);
      p.screen.PutField(t.tenderType, kTypeField);
      break;
    }
  }

  // Wait for F10; then the totals, the invoice number, the reserved customer and the
  // receipt. A posting that could not be kept waits for F10 again (or Esc).
  const double value = records::TextValue(*amount);
  const auto post_totals = [&](PostingNotes& notes) {
    const records::TotalMembers& collected =
        IsTender(t.tenderType, TenderType::kCash)    ? records::kCashCollected
        : IsTender(t.tenderType, TenderType::kCheck) ? records::kChecksCollected
                                                     : records::kBankCardsCollected;
    for (const records::TotalPeriod period : records::kTotalPeriods) {
      PostToTotal(p.config, collected.*period, value, notes);
    }
    PostToTotal(p.config, records::kCashInDrawer.daily, value, notes);
    for (const records::TotalPeriod period : records::kTotalPeriods) {
      PostToTotal(p.config, records::kReceivedOnAccount.*period, value, notes);
    }
  };
  const std::string prompt =
      std::string(8, ' ') + "Press [F10] Key to Finalize *Rec'd on Acct* and Print Receipt";
  do {
    if (!AwaitFinalize(p, t, prompt)) return MoneyMovementOutcome::kStartOver;
  } while (!FinishMoneyMovement(p, t, *amount, post_totals));
  return MoneyMovementOutcome::kStartOver;
}

}  // namespace qm::cash_register
