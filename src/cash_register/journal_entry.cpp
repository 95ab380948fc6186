// The journal's entry for a finished transaction.
#include "cash_register/journal_entry.h"

#include "cash_register/register_screen.h"
#include "platform/clock.h"
#include "records/customer_record.h"
#include "records/money.h"
#include "records/text.h"

namespace qm::cash_register {

namespace {

// Every amount goes through here, so the journal holds whole cents worked out from the text of the
// transaction's fields.
int64_t CentsOf(std::string_view text) { return records::Cents(records::TextValue(text)); }

// Any kind without a case of its own is journaled as a sale, so a new TransactionKind needs a case
// here.
journal::EntryKind KindOf(TransactionKind kind) {
  switch (kind) {
    case TransactionKind::kPaidOut:
      return journal::EntryKind::kPaidOut;
    case TransactionKind::kReceivedOnAccount:
      return journal::EntryKind::kReceivedOnAccount;
    default:
      return journal::EntryKind::kSale;
  }
}

}  // namespace

// Call this before the posting advances LastInvoiceNumber: the entry takes the number after it,
// and a later call would take one too far on.
journal::JournalEntry JournalEntryOf(shell::Program& p, const Transaction& t,
                                     const std::string& receipt) {
  journal::JournalEntry e;
  e.invoiceNumber = NextInvoiceNumber(p.config.LastInvoiceNumber);
  e.kind = KindOf(t.kind);
  // One clock reading serves both date and time, so an entry made at midnight cannot pair one
  // day's date with the other's time.
  const platform::DateTime now = p.clock().Now();
  e.date = platform::DateText(now);
  e.time = platform::TimeText(now);
  e.customer = records::FitText(CurrentCustomerName(p), records::kCustomerNameWidth);
  e.tenderType = t.tenderType;
  e.subTotalCents = CentsOf(t.subTotal);
  e.taxCents = CentsOf(t.tax);
  e.totalCents = CentsOf(t.total);
  e.costTotalCents = CentsOf(t.costTotal);
  e.discountCents = CentsOf(t.discount);
  e.amountDueCents = CentsOf(t.amountDue);
  e.tenderedCents = CentsOf(t.tendered);
  e.changeCents = CentsOf(t.change);
  e.chargedCents = CentsOf(t.chargedAmount);
  for (int n = 1; n <= kSaleLines; ++n) {
    const SaleLine& line = t.Line(n);
    if (records::IsBlank(line.text)) continue;
    journal::JournalLine out;
    out.lineNumber = n;
    out.isbn = line.Get(SaleLine::lineIsbn);
    out.title = line.Get(SaleLine::lineTitle);
    out.salePrice = line.Get(SaleLine::saleMark) == "*";
    out.quantity = static_cast<int32_t>(records::RoundToWhole(line.Value(SaleLine::lineQty)));
    out.priceCents = CentsOf(line.Get(SaleLine::linePrice));
    out.costCents = CentsOf(line.Get(SaleLine::lineCost));
    out.amountCents = CentsOf(line.Get(SaleLine::lineAmount));
    e.lines.push_back(std::move(out));
  }
  e.receipt = receipt;
  return e;
}

}  // namespace qm::cash_register
