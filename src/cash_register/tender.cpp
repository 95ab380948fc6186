// Tender: tender type, discount, amount tendered and change, then on F10 the posting and the
// receipt.
#include <cstdint>
#include <optional>
#include <string>

#include "cash_register/cash_register.h"
#include "cash_register/posting.h"
#include "cash_register/register_screen.h"
#include "cash_register/tender_type.h"
#include "platform/keys.h"
#include "records/money.h"
#include "records/text.h"
#include "shell/screen/screen_engine.h"

namespace qm::cash_register {

namespace {

constexpr std::string_view kTypePrompt =
    "       Enter  CAsh  CHEck  BAnkcard  CHArge    [F1] Up  [F10] to Finalize";
constexpr std::string_view kTenderedPrompt =
    " Enter Amount Tendered by Customer..Alt C to Clear or Press Enter Accept Default";
// Alt-C clears the amount tendered, Alt-D the discount, for the amount typed afresh.
constexpr platform::Key kClearTenderedKey = platform::Key::Alt('C');
constexpr platform::Key kClearDiscountKey = platform::Key::Alt('D');

std::string DiscountPrompt() {
  return std::string(19, ' ') + "Enter Credit or Discount Amount...IF ANY";
}
std::string FinalPrompt() {
  return std::string(5, ' ') +
         "Press [F10] Key to Finalize Sale and Print Receipt  [F1] to Redue  ESC";
}

double Value(const std::string& text) { return records::TextValue(text); }

// True when some line holds an item found by its ISBN (a line is filled only then).
bool HasConfirmedLine(const Transaction& t) {
  for (const SaleLine& line : t.lines) {
    if (!records::IsBlank(line.Get(SaleLine::lineIsbn))) return true;
  }
  return false;
}

enum class Step { kStartOver, kCustomerPrompt, kItemEntry, kOn };

// The tender type, asked until a type is recognised.
Step AskTenderType(shell::Program& p, Transaction& t) {
  for (;;) {
    t.tenderType = TenderText(TenderType::kCash);
    std::string typed(8, ' ');
    const platform::Key key = p.screen.EditField(typed, t.tenderType, kTypeField);
    t.tenderType = typed;
    if (key == platform::key::kEsc) return Step::kCustomerPrompt;  // the screen is not redrawn
    if (key == platform::key::kF1 && t.currentLine < kSaleLines) return Step::kItemEntry;
    if (std::optional<TenderType> type = TypedTender(typed)) {
      t.tenderType = TenderText(*type);
      p.screen.PutField(t.tenderType, kTypeField);
      return Step::kOn;
    }
  }
}

// The discount or credit, and the amount due after it.
Step AskDiscount(shell::Program& p, Transaction& t) {
  for (;;) {
    p.screen.PutField(DiscountPrompt(), kPromptField);
    t.discount = "0       ";
    std::string typed(8, ' ');
    platform::Key key =
        p.screen.EditField(typed, t.discount, kDiscountField, screen::FirstKey::kReplaces);
    t.discount = typed;
    if (key == platform::key::kEsc) {
      p.screen.ShowScreen(kInvoiceScreen);
      return Step::kCustomerPrompt;
    }
    if (key == kClearDiscountKey) {  // typed afresh; the second ending key decides
      key = p.screen.InputField(typed, kDiscountField);
      t.discount = typed;
    }
    if (key == platform::key::kF1) return Step::kStartOver;

    if (Value(t.discount) == 0) {
      t.tendered = t.total;  // the amount due is the total already
      return Step::kOn;
    }
    // The discount comes off the total after tax; sub-total, tax and total stay.
    std::optional<std::string> due =
        records::AmountText(records::Cents(Value(t.total) - Value(t.discount)), 8);
    if (!due) {  // a discount no amount due can show: asked again
      p.console().Bell();
      continue;
    }
    t.amountDue = *due;
    p.screen.PutField(t.amountDue, kAmountDueField);
    t.tendered = t.amountDue;
    return Step::kOn;
  }
}

// The amount tendered, until it covers the amount due (exactly, for a charge). Skipped when
// the amount due is negative (a refund, or a discount larger than the total): nothing is
// tendered then. A negative amount typed against an amount due of 0 or more is too small, and
// is asked again like any amount too small.
Step AskTendered(shell::Program& p, Transaction& t) {
  const bool charge = IsTender(t.tenderType, TenderType::kCharge);
  if (Value(t.amountDue) < 0) return Step::kOn;
  for (;;) {
    p.screen.PutField(kTenderedPrompt, kPromptField);
    std::string typed(8, ' ');
    platform::Key key =
        p.screen.EditField(typed, t.tendered, kTenderedField, screen::FirstKey::kReplaces);
    t.tendered = typed;
    if (key == platform::key::kEsc) {
      p.screen.ShowScreen(kInvoiceScreen);
      return Step::kCustomerPrompt;
    }
    if (key == kClearTenderedKey) {
      key = p.screen.InputField(typed, kTenderedField);
      t.tendered = typed;
    }
    if (key == platform::key::kF1) return Step::kStartOver;

    // Compared in whole cents, as all the register's money is.
    const int64_t tendered = records::Cents(Value(t.tendered));
    const int64_t due = records::Cents(Value(t.amountDue));
    if (charge ? tendered == due : tendered >= due) return Step::kOn;
    p.console().Bell();  // asked again, the text just typed as the preset
  }
}

// The final prompt, read straight from the keyboard.
Step FinalPrompt(shell::Program& p, Transaction& t) {
  p.screen.PutField(FinalPrompt(), kPromptField);
  for (;;) {
    const platform::Key key = p.keyboard().ReadKey();
    if (key == platform::key::kEsc) {
      p.screen.ShowScreen(kInvoiceScreen);
      return Step::kCustomerPrompt;
    }
    if (key == platform::key::kF10) {
      // The receipt is made first, so that it shows the invoice number the posting gives, but it
      // is printed only once the sale is on file. A sale that could not be posted stays on the
      // screen, its prompt back on the prompt line, and waits here again.
      const std::string receipt = ReceiptBytes(p, t);
      PostingNotes notes;
      if (!PostSale(p, t, receipt, notes)) continue;
      PrintReceipt(p, receipt);
      notes.Tell(p);
      return Step::kCustomerPrompt;
    }
    if (key == platform::key::kF1) return Step::kStartOver;
  }
}

}  // namespace

TenderOutcome Tender(shell::Program& p, Transaction& t) {
  for (;;) {
    // Each round starts again from the total: whatever was typed after it is forgotten.
    p.screen.PutField(kTypePrompt, kPromptField);
    t.tenderType.clear();
    t.discount.clear();
    t.tendered.clear();
    t.change.clear();
    t.chargedAmount.clear();
    const double total = Value(t.total);
    if (total < 0) {  // a refund
      p.screen.PutField(t.total, kChangeField);
    } else if (total > 0 || HasConfirmedLine(t)) {
      // A total of 0 with lines (an even exchange, a copy at 0.00) is a sale of 0.00: the stock
      // moves and the invoice is printed like any other.
      p.screen.PutField(t.total, kAmountDueField);
    } else {
      return TenderOutcome::kCustomerPrompt;  // nothing to sell
    }
    t.amountDue = t.total;

    Step step = AskTenderType(p, t);
    if (step == Step::kOn) step = AskDiscount(p, t);
    if (step == Step::kOn) step = AskTendered(p, t);
    if (step == Step::kOn) {
      // The change.
      std::optional<std::string> change =
          records::AmountText(records::Cents(Value(t.tendered) - Value(t.amountDue)), 8);
      if (!change) {  // no change field can show it: tendering starts over
        p.console().Bell();
        continue;
      }
      t.change = *change;
      p.screen.PutField(t.change, kChangeField);
      if (IsTender(t.tenderType, TenderType::kCharge)) t.chargedAmount = t.amountDue;
      step = FinalPrompt(p, t);
    }

    switch (step) {
      case Step::kCustomerPrompt:
        return TenderOutcome::kCustomerPrompt;
      case Step::kItemEntry:
        return TenderOutcome::kItemEntry;
      default:
        break;  // tendering starts over from the total
    }
  }
}

}  // namespace qm::cash_register
