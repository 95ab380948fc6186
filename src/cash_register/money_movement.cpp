// The shared steps of PaidOut and ReceivedOnAccount.
#include "cash_register/money_movement.h"

#include "cash_register/cash_register.h"
#include "cash_register/register_screen.h"
#include "customers/customer_file.h"
#include "platform/keys.h"
#include "records/config_forms.h"
#include "records/customer_record.h"
#include "records/text.h"
#include "shell/screen/screen_engine.h"

namespace qm::cash_register {

namespace {
constexpr size_t kDescriptionWidth = 33;
constexpr size_t kAmountWidth = 8;
constexpr int kFirstLine = 1;
}  // namespace

bool FindReservedCustomer(shell::Program& p, std::string_view name) {
  const std::string key = records::FitText(name, records::kCustomerNameWidth);
  // The exact search fails on the blank-filled name and leaves the position before the first
  // customer at or after it; the next one is the customer looked for, if any (its status stays
  // in p.status: the name compared below tells the outcome).
  if (customers::FindCustomerKey(p, key) != store::StoreStatus::kOk) {
    static_cast<void>(customers::NextCustomer(p));
  }
  p.CustomerFields = records::UnpackCustomer(p.CustomerBuffer.record);
  return CurrentCustomerName(p).starts_with(name);
}

std::optional<std::string> BeginMoneyMovement(shell::Program& p, Transaction& t,
                                              const MoneyMovement& what) {
  t.kind = what.kind;
  // 1. The reserved customer.
  if (!FindReservedCustomer(p, what.reserved_name)) {
    p.console().Bell();
    return std::nullopt;
  }
  // 2. The invoice screen for it.
  p.screen.ShowScreen(kInvoiceScreen);
  p.screen.PutField(CurrentCustomerName(p), kCustomerField);
  p.screen.PutField(t.invoiceText, kInvoiceField);
  p.screen.PutField(Today(p), kDateField);
  // 3. The label on line A).
  SaleLine& line = t.Line(kFirstLine);
  line.Set(SaleLine::lineIsbn, what.line_label);
  p.screen.PutField(what.field_label, IsbnField(kFirstLine));
  // 4. The description, in the title columns.
  std::string description(kDescriptionWidth, ' ');
  if (p.screen.InputField(description, TitleField(kFirstLine)) == platform::key::kEsc) {
    p.screen.ShowScreen(kInvoiceScreen);
    return std::nullopt;
  }
  line.Set(SaleLine::lineTitle, description);  // and 17 blanks
  line.text.replace(SaleLine::lineCost.offset, 17, 17, ' ');
  // 5. The amount, in the Cost column: asked again (with the bell) while it is not wholly a
  // number, for "1,250.00" would read as 1.00; Esc or an amount of 0 drops the transaction.
  std::string amount(kAmountWidth, ' ');
  for (;;) {
    if (p.screen.InputField(amount, AmountField(kFirstLine)) == platform::key::kEsc)
      return std::nullopt;
    if (records::TextValue(amount) == 0) return std::nullopt;
    if (records::IsMoneyForm(amount)) break;
    p.console().Bell();
    amount.assign(amount.size(), ' ');
  }
  line.Set(SaleLine::lineAmount, amount);
  return amount;
}

bool AwaitFinalize(shell::Program& p, Transaction& t, std::string_view prompt) {
  p.screen.PutField(prompt, kPromptField);
  for (;;) {
    const platform::Key key = p.keyboard().ReadKey();
    if (key == platform::key::kEsc) {
      ClearSaleLines(t);
      p.screen.ShowScreen(kInvoiceScreen);
      return false;
    }
    if (key == platform::key::kF10) return true;
  }
}

bool FinishMoneyMovement(shell::Program& p, const Transaction& t, const std::string& amount,
                         const std::function<void(PostingNotes&)>& post_totals) {
  // The receipt shows the invoice number the posting gives; it prints once that is on file.
  const std::string receipt = ReceiptBytes(p, t);
  PostingNotes notes;
  const bool posted = PostTransaction(
      p, t, receipt,
      [&](PostingNotes& n) -> std::optional<PostingFailure> {
        post_totals(n);
        if (std::optional<PostingFailure> failure = AdvanceInvoiceAndWrite(p)) return failure;
        return PostToCustomer(p, records::TextValue(amount), LastPurchaseAmountAsTyped(amount), n);
      },
      notes);
  if (!posted) return false;
  PrintReceipt(p, receipt);
  notes.Tell(p);
  return true;
}

}  // namespace qm::cash_register
